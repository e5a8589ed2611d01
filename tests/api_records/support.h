// Reading helpers shared by the record tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "api/records.h"
#include "json/json.h"

namespace records_test {

// The tree road: the text parsed as a call's answer is, then read; "" when it reads.
template <class T>
std::string fails(std::string_view text) {
  util::Result<json::Value, json::Error> tree = json::parse(text);
  if (!tree.ok()) return "unparsable test input: " + tree.error().text();
  util::Result<T> r = api::read<T>(*tree);
  return r.ok() ? std::string() : r.error();
}

// The text road; "" when it reads.
template <class T>
std::string fails_text(std::string_view text) {
  util::Result<T> r = api::read_text<T>(text);
  return r.ok() ? std::string() : r.error();
}

// The record the text reads as (a failed read fails the test and gives the default record).
template <class T>
T as(std::string_view text) {
  util::Result<json::Value, json::Error> tree = json::parse(text);
  EXPECT_TRUE(tree.ok()) << text;
  if (!tree.ok()) return T{};
  util::Result<T> r = api::read<T>(*tree);
  EXPECT_TRUE(r.ok()) << text << ": " << (r.ok() ? "" : r.error());
  return r.ok() ? std::move(r).value() : T{};
}

inline json::Value tree(std::string_view text) {
  util::Result<json::Value, json::Error> t = json::parse(text);
  EXPECT_TRUE(t.ok()) << text;
  return t.ok() ? std::move(t).value() : json::Value();
}

// A table row: what the case shows, the reader, the input and the expected error ("" reads).
struct Case {
  const char* what;
  std::string (*read)(std::string_view);
  const char* input;
  const char* error;
};

inline void run(const Case* begin, const Case* end) {
  for (const Case* c = begin; c != end; ++c) {
    EXPECT_EQ(c->read(c->input), c->error) << c->what << "\n  input: " << c->input;
  }
}

template <std::size_t N>
void run(const Case (&cases)[N]) {
  run(cases, cases + N);
}

}  // namespace records_test
