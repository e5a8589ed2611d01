// The reader and the writers on a large yard answer, beside two packaged readers.
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <simdjson.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "api/asks.h"
#include "api/beads.h"
#include "api/mail.h"
#include "api/read.h"
#include "api/read_tree.h"
#include "api/reply.h"
#include "json/document.h"
#include "json/json.h"
#include "simd_tree.h"

namespace {

using json::Value;

// A fixed pseudo-random sequence, so every run reads the same answer.
struct Dice {
  std::uint64_t state = 0x9E3779B97F4A7C15ull;
  std::uint64_t next() {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return state >> 33;
  }
  std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }
};

const char* const kWords[] = {
    "yard",  "bead",   "moved", "stage", "review", "the",    "ask",     "approve", "run",  "pack",
    "setup", "letter", "crew",  "grant", "source", "deploy", "\xc3\xa9t\xc3\xa9", "caf\xc3\xa9", "\xe2\x86\x92",
    "note",  "\"quoted\"", "path/to/file", "tab\there", "line\nbreak", "ok", "failed", "pending", "\xf0\x9f\x9a\x80",
};

std::string words(Dice& d, std::size_t lo, std::size_t hi) {
  std::string s;
  std::size_t n = lo + d.below(hi - lo + 1);
  for (std::size_t i = 0; i < n; ++i) {
    if (i) s += ' ';
    s += kWords[d.below(std::size(kWords))];
  }
  return s;
}

std::string hex(Dice& d, std::size_t n) {
  static const char digits[] = "0123456789abcdef";
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += digits[d.below(16)];
  return s;
}

std::string time_text(Dice& d) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "2026-%02zu-%02zuT%02zu:%02zu:%02zu.%03zuZ", 1 + d.below(12), 1 + d.below(28),
                d.below(24), d.below(60), d.below(60), d.below(1000));
  return buf;
}

Value strings(Dice& d, std::size_t lo, std::size_t hi) {
  Value a = Value::array();
  std::size_t n = lo + d.below(hi - lo + 1);
  for (std::size_t i = 0; i < n; ++i) a.push(words(d, 1, 3));
  return a;
}

Value blob(Dice& d) {
  return Value::object({{"hash", hex(d, 64)},
                        {"type", d.below(2) ? "image/png" : "text/plain"},
                        {"bytes", static_cast<unsigned long long>(d.below(5'000'000))},
                        {"name", words(d, 1, 2) + ".png"},
                        {"not_taken", ""}});
}

Value bead(Dice& d, std::size_t i) {
  Value notes = Value::array();
  for (std::size_t n = 0, count = 2 + d.below(4); n < count; ++n) {
    Value files = Value::array();
    if (d.below(4) == 0) files.push(blob(d));
    notes.push(Value::object({{"seq", static_cast<unsigned long long>(n + 1)},
                              {"kind", d.below(2) ? "comment" : "moved"},
                              {"author", words(d, 1, 1)},
                              {"text", words(d, 10, 40)},
                              {"at", time_text(d)},
                              {"files", files}}));
  }
  return Value::object({{"id", "bd-" + std::to_string(i)},
                        {"title", words(d, 3, 8)},
                        {"body", words(d, 20, 60)},
                        {"stage", words(d, 1, 1)},
                        {"labels", strings(d, 0, 4)},
                        {"notes", notes},
                        {"asks", Value::array()}});
}

Value run(Dice& d) {
  Value carried = Value::array();
  for (std::size_t n = 0, count = d.below(3); n < count; ++n) {
    carried.push(Value::object({{"name", words(d, 1, 1)},
                                {"text", words(d, 10, 30)},
                                {"files", Value::array({Value::object({{"program", "bin/" + words(d, 1, 1)},
                                                                       {"text", words(d, 20, 60)},
                                                                       {"sha256", hex(d, 64)}})})},
                                {"old", Value::array()},
                                {"removed", Value::array()}}));
  }
  return Value::object({{"argv", strings(d, 2, 6)},
                        {"command", words(d, 4, 10)},
                        {"description", words(d, 6, 20)},
                        {"does", strings(d, 1, 4)},
                        {"back", words(d, 2, 5)},
                        {"back_by", ""},
                        {"carried", carried},
                        {"pack", nullptr}});
}

Value setup(Dice& d) {
  return Value::object({{"pack", words(d, 1, 1)},
                        {"label", words(d, 2, 4)},
                        {"account", strings(d, 1, 3)},
                        {"account_file", "accounts/" + words(d, 1, 1)},
                        {"given", d.below(2) == 0},
                        {"missing", strings(d, 0, 2)},
                        {"candidates", Value::array({Value::object({{"source", words(d, 1, 1)},
                                                                    {"file", words(d, 1, 1)},
                                                                    {"values", Value::object({{"user", words(d, 1, 1)}, {"region", "eu"}})}})})},
                        {"does", strings(d, 1, 3)},
                        {"back", ""},
                        {"back_by", ""},
                        {"carried", Value::array()},
                        {"presets", Value::array({Value::object({{"name", "read only"},
                                                                 {"grants", Value::array({Value::object({{"source", "git"}, {"calls", strings(d, 1, 4)}})})}})})},
                        {"to", Value::array({Value::object({{"group", "builders"}, {"crew", ""}})})}});
}

Value ask(Dice& d, std::size_t i, bool decided) {
  Value a = Value::object({{"bead", "bd-" + std::to_string(d.below(2000))},
                           {"bead_title", words(d, 3, 8)},
                           {"topic", words(d, 1, 2)},
                           {"ask", static_cast<unsigned long long>(i + 1)},
                           {"question", words(d, 6, 20)},
                           {"asker", words(d, 1, 1)},
                           {"since", time_text(d)}});
  if (decided) {
    a.set("state", d.below(2) ? "answered" : "declined");
    a.set("option", static_cast<unsigned long long>(d.below(4)));
    a.set("option_label", words(d, 1, 3));
    a.set("words", words(d, 0, 10));
    a.set("by", "operator");
    a.set("return_at", "");
  }
  a.set("secret", nullptr);
  a.set("concealed", true);
  a.set("run", d.below(2) ? run(d) : Value());
  a.set("setup", d.below(2) ? setup(d) : Value());
  a.set("identity", nullptr);
  a.set("weight", d.below(3) == 0 ? Value::array({Value::object({{"class", "money"}, {"line", words(d, 3, 8)}})})
                                  : Value::array());
  return a;
}

Value letter(Dice& d, std::size_t i) {
  Value reactions = Value::array();
  if (d.below(3) == 0) reactions.push(Value::object({{"from", words(d, 1, 1)}, {"emoji", "\xf0\x9f\x91\x8d"}}));
  Value files = Value::array();
  if (d.below(8) == 0) files.push(blob(d));
  return Value::object({{"seq", static_cast<unsigned long long>(i + 1)},
                        {"at", time_text(d)},
                        {"from", words(d, 1, 1)},
                        {"to", words(d, 1, 1) + "@harbour"},
                        {"text", words(d, 8, 30)},
                        {"read", d.below(2) == 0},
                        {"reactions", reactions},
                        {"files", files},
                        {"delivery", "delivered"}});
}

// An answer envelope of about 5 MB: 2,000 beads with notes, 500 asks with runs and setups,
// 5,000 letters.
const std::string& answer() {
  static const std::string text = [] {
    Dice d;
    Value beads = Value::array(), open = Value::array(), decided = Value::array(), letters = Value::array();
    for (std::size_t i = 0; i < 2000; ++i) beads.push(bead(d, i));
    for (std::size_t i = 0; i < 500; ++i) (i % 2 ? decided : open).push(ask(d, i, i % 2 == 1));
    for (std::size_t i = 0; i < 5000; ++i) letters.push(letter(d, i));
    Value result = Value::object(
        {{"beads", beads}, {"asks", Value::object({{"open", open}, {"decided", decided}})}, {"letters", letters}});
    return json::write(Value::object({{"ok", true}, {"result", result}}));
  }();
  return text;
}

json::Node member(const json::Node& v, std::string_view key) { return v.find(key).value_or(json::Node()); }
const json::Value& member(const json::Value& v, std::string_view key) {
  static const json::Value none;
  const json::Value* found = v.find(key);
  return found != nullptr ? *found : none;
}
simd_tree::Node member(const simd_tree::Node& v, std::string_view key) { return v.find(key); }

void report(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(answer().size()));
  state.counters["MB"] = static_cast<double>(answer().size()) / 1e6;
}

// Reads the answer with the given reader over and over, each result freed before the next.
template <class Read>
void reads(benchmark::State& state, Read read) {
  for (auto _ : state) {
    auto v = read(answer());
    if (!v.ok()) state.SkipWithError("did not read");
    benchmark::DoNotOptimize(v);
  }
  report(state);
}

// The reader: text to a document.
void ours(benchmark::State& state) {
  reads(state, [](std::string_view text) { return json::read(text); });
}
BENCHMARK(ours)->Unit(benchmark::kMillisecond);

void ours_keep_duplicates(benchmark::State& state) {
  reads(state, [](std::string_view text) { return json::read(text, json::Options{true, 128}); });
}
BENCHMARK(ours_keep_duplicates)->Unit(benchmark::kMillisecond);

// Text to a json::Value tree (a document, then converted), for the readers that edit a tree.
void ours_value_tree(benchmark::State& state) {
  reads(state, [](std::string_view text) { return json::parse(text); });
}
BENCHMARK(ours_value_tree)->Unit(benchmark::kMillisecond);

void nlohmann_ordered(benchmark::State& state) {
  for (auto _ : state) {
    auto v = nlohmann::ordered_json::parse(answer());
    benchmark::DoNotOptimize(v);
  }
  report(state);
}
BENCHMARK(nlohmann_ordered)->Unit(benchmark::kMillisecond);

// simdjson's reading, then what is asked of each element it read. Its text is padded once,
// outside the timing: simdjson is timed at its best, though ours copies the text.
template <class Then>
void simdjson_reads(benchmark::State& state, Then then) {
  simdjson::padded_string padded(answer());
  simdjson::dom::parser parser;
  for (auto _ : state) {
    simdjson::dom::element e;
    if (parser.parse(padded).get(e)) {
      state.SkipWithError("did not read");
      break;
    }
    then(e);
  }
  report(state);
}

void simdjson_dom(benchmark::State& state) {
  simdjson_reads(state, [](simdjson::dom::element& e) { benchmark::DoNotOptimize(e); });
}
BENCHMARK(simdjson_dom)->Unit(benchmark::kMillisecond);

// The answer's records from a tree of any kind.
template <class V>
void records(benchmark::State& state, const V& result) {
  auto beads = api::read<std::vector<api::Bead>>(member(result, "beads"));
  auto asks = api::read<api::Asks>(member(result, "asks"));
  auto letters = api::read<std::vector<api::Letter>>(member(result, "letters"));
  if (!beads.ok() || !asks.ok() || !letters.ok()) state.SkipWithError("records did not read");
  benchmark::DoNotOptimize(beads);
  benchmark::DoNotOptimize(asks);
  benchmark::DoNotOptimize(letters);
}

// The whole road of an answer read as a document: text to document to records.
void ours_into_records(benchmark::State& state) {
  for (auto _ : state) {
    auto v = json::read(answer());
    if (!v.ok()) {
      state.SkipWithError("did not read");
      break;
    }
    records(state, member(v->root(), "result"));
  }
  report(state);
}
BENCHMARK(ours_into_records)->Unit(benchmark::kMillisecond);

// A call's answer as the client reads it: the body read once, the envelope from its document,
// the records from the result's node.
void reply_into_records(benchmark::State& state) {
  for (auto _ : state) {
    auto reply = api::read_reply(answer());
    if (!reply.ok() || !reply->result) {
      state.SkipWithError("did not read");
      break;
    }
    records(state, *reply->result);
  }
  report(state);
}
BENCHMARK(reply_into_records)->Unit(benchmark::kMillisecond);

// The answer's result read through a value tree, as the client read it before: the envelope
// from the raw document, its result converted to a json::Value, the records from that tree.
void reply_through_value_tree(benchmark::State& state) {
  json::Options raw;
  raw.keep_duplicates = true;
  for (auto _ : state) {
    auto doc = json::read(answer(), raw);
    if (!doc.ok()) {
      state.SkipWithError("did not read");
      break;
    }
    json::Value result = doc->root().find("result")->to_value(true);
    records(state, result);
  }
  report(state);
}
BENCHMARK(reply_through_value_tree)->Unit(benchmark::kMillisecond);

// simdjson's whole road to the same records: its reading, then the same record engine over
// its elements.
void simdjson_into_records(benchmark::State& state) {
  simdjson_reads(state, [&state](simdjson::dom::element e) { records(state, member(simd_tree::Node(e), "result")); });
}
BENCHMARK(simdjson_into_records)->Unit(benchmark::kMillisecond);

void write_compact(benchmark::State& state) {
  auto v = json::parse(answer());
  for (auto _ : state) {
    std::string text = json::write(*v);
    benchmark::DoNotOptimize(text);
  }
  report(state);
}
BENCHMARK(write_compact)->Unit(benchmark::kMillisecond);

void write_pretty(benchmark::State& state) {
  auto v = json::parse(answer());
  for (auto _ : state) {
    std::string text = json::pretty(*v);
    benchmark::DoNotOptimize(text);
  }
  report(state);
}
BENCHMARK(write_pretty)->Unit(benchmark::kMillisecond);

}  // namespace
