// The event line and the six readers of its data.
#include <gtest/gtest.h>

#include <limits>

#include "support.h"

namespace {

using namespace records_test;
using api::Event;

Event event(std::string_view line) {
  util::Result<Event> e = api::read_text<Event>(line);
  EXPECT_TRUE(e.ok()) << line << ": " << (e.ok() ? "" : e.error());
  return e.ok() ? std::move(e).value() : Event{};
}

TEST(Events, Reading) {
  const Event only_seq = event(R"({"seq":5})");
  EXPECT_EQ(only_seq, Event{.seq = 5});
  EXPECT_TRUE(only_seq.data.is_object());
  EXPECT_TRUE(only_seq.data.as_object().empty());
  EXPECT_EQ(event(R"({"seq":5,"data":null})"), Event{.seq = 5});
  EXPECT_EQ(event(R"([5,"mail","ann","2026-01-01T00:00:00Z","b-1",{"to":"me"}])"),
            (Event{.seq = 5, .kind = "mail", .actor = "ann", .at = "2026-01-01T00:00:00Z", .bead = "b-1",
                   .data = tree(R"({"to":"me"})")}));
  EXPECT_EQ(event(R"([5,"mail"])"), (Event{.seq = 5, .kind = "mail"}));
  // The data keep the order of the line.
  EXPECT_EQ(json::write(event(R"({"seq":1,"data":{"z":1,"a":2,"m":3}})").data), R"({"z":1,"a":2,"m":3})");
  const Case cases[] = {
      {"data as an array", fails_text<Event>, R"({"seq":1,"data":[]})",
       "invalid type: sequence, expected a map at line 1 column 17"},
      {"data as a number", fails_text<Event>, R"({"seq":1,"data":3})",
       "invalid type: integer `3`, expected a map at line 1 column 17"},
      {"a string line", fails_text<Event>, R"("x")", "invalid type: string \"x\", expected struct Event at line 1 column 3"},
      {"two objects", fails_text<Event>, R"({"seq":1}{"seq":2})", "trailing characters at line 1 column 10"},
      {"kind null", fails_text<Event>, R"({"seq":1,"kind":null})", "invalid type: null, expected a string at line 1 column 20"},
  };
  run(cases);
}

TEST(Events, TextNumberAndFlag) {
  const Event e = event(
      R"({"seq":1,"data":{"neg":-3,"frac":2.5,"whole":3.0,"str":"7","seven":7,"max":18446744073709551615,)"
      R"("t":true,"f":false,"word":"true","text":"hi","null":null,"list":["x"]}})");
  struct Row {
    const char* key;
    std::uint64_t number;
    std::string text;
    bool flag;
  };
  const Row rows[] = {
      {"neg", 0, "", false},      {"frac", 0, "", false},
      {"whole", 0, "", false},    {"str", 0, "7", false},
      {"seven", 7, "", false},    {"max", std::numeric_limits<std::uint64_t>::max(), "", false},
      {"t", 0, "", true},         {"f", 0, "", false},
      {"word", 0, "true", false}, {"text", 0, "hi", false},
      {"null", 0, "", false},     {"list", 0, "", false},
      {"absent", 0, "", false},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(e.number(r.key), r.number) << r.key;
    EXPECT_EQ(e.text(r.key), r.text) << r.key;
    EXPECT_EQ(e.flag(r.key), r.flag) << r.key;
  }
}

TEST(Events, Notified) {
  EXPECT_TRUE(event(R"({"seq":1,"data":{"notified":{"ann":false}}})").notified("ann"));
  EXPECT_TRUE(event(R"({"seq":1,"data":{"notified":{"bob":1,"ann":null}}})").notified("ann"));
  EXPECT_FALSE(event(R"({"seq":1,"data":{"notified":["ann"]}})").notified("ann"));
  EXPECT_FALSE(event(R"({"seq":1,"data":{"notified":{"Ann":true}}})").notified("ann"));
  EXPECT_FALSE(event(R"({"seq":1,"data":{"notified":"ann"}})").notified("ann"));
  EXPECT_FALSE(event(R"({"seq":1})").notified("ann"));
}

TEST(Events, Files) {
  const std::string files = R"("files":[{"hash":"a1","type":"image/png","bytes":3,"name":"x.png"},["b2","text/plain",9]])";
  const std::vector<api::BlobRef> two = {
      api::BlobRef{.hash = "a1", .type = "image/png", .bytes = 3, .name = "x.png"},
      api::BlobRef{.hash = "b2", .type = "text/plain", .bytes = 9},
  };
  EXPECT_EQ(event(R"({"seq":1,"kind":"mail","data":{)" + files + "}}").files(), two);
  EXPECT_TRUE(event(R"({"seq":1,"kind":"hook","data":{)" + files + "}}").files().empty());
  EXPECT_EQ(event(R"({"seq":1,"kind":"Hook","data":{)" + files + "}}").files(), two);
  EXPECT_TRUE(event(R"({"seq":1,"kind":"mail","data":{"files":[{"hash":"a"},{"bytes":-1}]}})").files().empty());
  EXPECT_TRUE(event(R"({"seq":1,"kind":"mail","data":{"files":[{"hash":"a"},null]}})").files().empty());
  EXPECT_TRUE(event(R"({"seq":1,"kind":"mail","data":{"files":{"hash":"a"}}})").files().empty());
  EXPECT_TRUE(event(R"({"seq":1,"kind":"mail","data":{"files":null}})").files().empty());
  EXPECT_TRUE(event(R"({"seq":1,"kind":"mail"})").files().empty());
}

TEST(Events, TimetableNews) {
  struct Row {
    const char* line;
    const char* name;
    bool news;
  };
  const Row rows[] = {
      {R"({"seq":1,"kind":"created","bead":"b","data":{"originator":"ann"}})", "ann", true},
      {R"({"seq":1,"kind":"closed","bead":"b","data":{"originator":"ann"}})", "ann", true},
      {R"({"seq":1,"kind":"Created","bead":"b","data":{"originator":"ann"}})", "ann", false},
      {R"({"seq":1,"kind":"mail","bead":"b","data":{"originator":"ann"}})", "ann", false},
      {R"({"seq":1,"kind":"created","bead":"b","data":{"originator":""}})", "", false},
      {R"({"seq":1,"kind":"created","data":{"originator":"ann"}})", "ann", false},
      {R"({"seq":1,"kind":"created","bead":"b","data":{"originator":["ann"]}})", "ann", false},
      {R"({"seq":1,"kind":"created","bead":"b","data":{"originator":"Ann"}})", "ann", false},
      {R"({"seq":1,"kind":"created","bead":"b"})", "ann", false},
  };
  for (const Row& r : rows) EXPECT_EQ(event(r.line).timetable_news(r.name), r.news) << r.line;
}

}  // namespace
