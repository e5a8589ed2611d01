// Reading helpers shared by the record tests.
#pragma once

#include <gtest/gtest.h>

#include <concepts>
#include <string>
#include <string_view>

#include "api/records.h"
#include "api/reply.h"
#include "json/json.h"

namespace records_test {

// The road of a call's answer: the text as the result of an envelope, the body read as the
// client reads it and the record read from the result's node.
template <class T>
util::Result<T> answered(std::string_view text) {
  util::Result<api::Reply> reply = api::read_reply("{\"result\":" + std::string(text) + "}");
  if (!reply.ok()) return util::err("unparsable test input: " + reply.error());
  return api::read<T>(reply->result ? *reply->result : json::Node());
}

// The same text read whole into a value tree, then the record read from that.
template <class T>
util::Result<T> from_tree(std::string_view text) {
  util::Result<json::Value, json::Error> tree = json::parse(text);
  if (!tree.ok()) return util::err("unparsable test input: " + tree.error().text());
  return api::read<T>(*tree);
}

// A call's answer read; "" when it reads. Reading the tree must say the same.
template <class T>
std::string fails(std::string_view text) {
  util::Result<T> r = answered<T>(text);
  util::Result<T> tree = from_tree<T>(text);
  const std::string error = r.ok() ? std::string() : r.error();
  EXPECT_EQ(error, tree.ok() ? std::string() : tree.error()) << "the two roads differ on " << text;
  return error;
}

// The text road; "" when it reads.
template <class T>
std::string fails_text(std::string_view text) {
  util::Result<T> r = api::read_text<T>(text);
  return r.ok() ? std::string() : r.error();
}

// The record a call's answer reads as (a failed read fails the test and gives the default
// record); reading the tree must give the same record.
template <class T>
T as(std::string_view text) {
  util::Result<T> r = answered<T>(text);
  EXPECT_TRUE(r.ok()) << text << ": " << (r.ok() ? "" : r.error());
  if (!r.ok()) return T{};
  if constexpr (std::equality_comparable<T>) {
    util::Result<T> tree = from_tree<T>(text);
    EXPECT_TRUE(tree.ok() && *tree == *r) << "the two roads differ on " << text;
  }
  return std::move(r).value();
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
