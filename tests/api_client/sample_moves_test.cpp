// The sample yard over its socket answers like a yard: what the operator's calls change
// reads back changed, and the events that follow are on the stream, as a yard writes them.
#include <gtest/gtest.h>

#include <memory>

#include "helpers.h"
#include "support/picture.h"
#include "support/sample_server.h"

namespace {

using namespace cabtest;
using namespace std::chrono_literals;

class SampleMoves : public ::testing::Test {
 protected:
  std::shared_ptr<std::chrono::system_clock::time_point> now =
      std::make_shared<std::chrono::system_clock::time_point>(std::chrono::sys_days{std::chrono::December / 28 / 2026});
  std::unique_ptr<support::SampleServer> server;
  std::unique_ptr<api::Client> client;
  std::uint64_t start = 0;

  void SetUp() override {
    support::LiveSample::Options o;
    o.clock = [now = now] { return *now; };
    o.put_aside_for = 60s;
    server = std::make_unique<support::SampleServer>(support::sample_yard(false), std::string(), o);
    api::Timing t = fast();
    t.read = api::Millis(5000);
    client = std::make_unique<api::Client>(on_socket(server->socket_path(), t));
    start = server->head();
  }
  // The events written since the test began.
  std::vector<api::Event> events() {
    std::vector<api::Event> out;
    auto stream = client->events(start, api::Millis(300));
    if (!stream) return out;
    while (out.size() < server->head() - start) {
      auto e = stream->next();
      if (!e || !*e) break;
      out.push_back(**e);
    }
    return out;
  }
  api::Asks asks() { return *client->user_asks("ann"); }
  std::vector<api::Letter> letters(const std::string& party) { return *client->conversation("ann", party, 0); }
};

TEST_F(SampleMoves, ALetterWithAPictureAndAFileIsKeptAndStreamed) {
  const std::string png = support::sample_picture(320, 200);
  auto picture = client->put_blob(png);
  ASSERT_TRUE(picture) << picture.error().to_string();
  EXPECT_EQ(picture->type, "image/png");
  EXPECT_EQ(picture->bytes, png.size());
  EXPECT_EQ(picture->hash.size(), 64u);
  auto notes = client->put_blob("two lines\nof notes\n");
  ASSERT_TRUE(notes);
  EXPECT_EQ(notes->type, "text/plain");
  auto stored = client->blob(picture->hash);
  ASSERT_TRUE(stored && *stored);
  EXPECT_EQ(**stored, png);

  auto sent = client->mail("able", "the screen as it looks", "ann", {{picture->hash, "screen.png"}, {notes->hash, "notes.txt"}});
  ASSERT_TRUE(sent) << sent.error().to_string();
  const auto thread = letters("able");
  ASSERT_FALSE(thread.empty());
  const api::Letter& last = thread.back();
  EXPECT_EQ(last.seq, start + 1);
  EXPECT_EQ(last.from, "ann");
  EXPECT_EQ(last.to, "able");
  EXPECT_EQ(last.text, "the screen as it looks");
  ASSERT_EQ(last.files.size(), 2u);
  EXPECT_EQ(last.files[0].name, "screen.png");
  EXPECT_EQ(last.files[0].type, "image/png");
  EXPECT_EQ(last.files[1].name, "notes.txt");
  EXPECT_GT(last.seq, thread[thread.size() - 2].seq) << "a new letter comes after the old ones";

  const auto written = events();
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(written[0].kind, "mail");
  EXPECT_EQ(written[0].seq, last.seq);
  EXPECT_EQ(written[0].actor, "ann");
  EXPECT_EQ(written[0].text("to"), "able");
  EXPECT_EQ(written[0].files(), last.files);
}

TEST_F(SampleMoves, AReactionIsAddedReplacedAndTakenBack) {
  const std::uint64_t seq = letters("bo").back().seq;
  auto mark = [&] {
    for (const auto& l : letters("bo")) {
      if (l.seq != seq) continue;
      for (const auto& r : l.reactions) {
        if (r.from == "ann") return r.emoji;
      }
    }
    return std::string("none");
  };
  ASSERT_TRUE(client->react(seq, "👍", "ann"));
  EXPECT_EQ(mark(), "👍");
  ASSERT_TRUE(client->react(seq, "🎉", "ann"));
  EXPECT_EQ(mark(), "🎉");
  ASSERT_TRUE(client->react(seq, "", "ann"));
  EXPECT_EQ(mark(), "none");
  const auto written = events();
  ASSERT_EQ(written.size(), 3u);
  EXPECT_EQ(written[1].kind, "reaction");
  EXPECT_EQ(written[1].number("seq"), seq);
  EXPECT_EQ(written[1].text("emoji"), "🎉");
  EXPECT_EQ(written[2].text("emoji"), "");
}

// The sample's open asks by kind: a question with options, words, a secret, a run, a
// setup and a visitor, on beads cw-100 to cw-105.
TEST_F(SampleMoves, EveryDecisionMovesItsAskToTheDecidedWithItsOutcome) {
  struct Case {
    const char* name;
    const char* bead;
    std::function<bool(api::Client&)> send;
    const char* state;
    std::function<void(const api::DecidedAsk&)> check;
  };
  const std::vector<Case> cases = {
      {"an option", "cw-100", [](api::Client& c) { return c.answer_ask("cw-100", 1, 2, "", "ann", false).ok(); },
       "answered", [](const api::DecidedAsk& d) { EXPECT_EQ(d.option_label, "Do it properly"); }},
      {"words", "cw-101", [](api::Client& c) { return c.answer_ask("cw-101", 1, 0, " say it is faster ", "ann", false).ok(); },
       "answered", [](const api::DecidedAsk& d) { EXPECT_EQ(d.words, "say it is faster"); }},
      {"a secret", "cw-102",
       [](api::Client& c) {
         auto g = c.give_secret("cw-102", 1, {{"REGISTRY_TOKEN", "t0k"}}, "ann", false);
         return g.ok() && g->given == std::vector<std::string>{"REGISTRY_TOKEN"};
       },
       "answered", [](const api::DecidedAsk& d) { EXPECT_EQ(d.given, std::vector<std::string>{"REGISTRY_TOKEN"}); }},
      {"a run", "cw-103",
       [](api::Client& c) {
         auto a = c.approve_ask("cw-103", 1, "ann", true);
         return a.ok() && a->argv.size() == 3;
       },
       "answered", [](const api::DecidedAsk& d) { ASSERT_TRUE(d.ran); EXPECT_EQ(d.ran->argv[1], "migrate"); }},
      {"a setup", "cw-104",
       [](api::Client& c) {
         auto s = c.approve_setup("cw-104", 1, 2, api::Values{{"SMTP_PASSWORD", "pw"}}, std::nullopt, "ann", false);
         return s.ok() && s->preset == "Send and read";
       },
       "answered", [](const api::DecidedAsk& d) { EXPECT_EQ(d.option_label, "Send and read"); }},
      {"declined", "cw-105", [](api::Client& c) { return c.decline_ask("cw-105", 1, "not now", "ann").ok(); },
       "declined", [](const api::DecidedAsk& d) { EXPECT_EQ(d.words, "not now"); }},
      {"put aside", "cw-106", [](api::Client& c) { return c.defer_ask("cw-106", 1, "ann").ok(); },
       "put aside", [](const api::DecidedAsk& d) { EXPECT_EQ(d.return_at, "2026-12-28T00:01:00Z"); }},
  };
  std::size_t open = asks().open.size();
  for (const auto& c : cases) {
    ASSERT_TRUE(c.send(*client)) << c.name;
    const api::Asks now = asks();
    EXPECT_EQ(now.open.size(), --open) << c.name;
    ASSERT_FALSE(now.decided.empty());
    const api::DecidedAsk& d = now.decided.front();
    EXPECT_EQ(d.bead, c.bead) << c.name;
    EXPECT_EQ(d.state, c.state) << c.name;
    EXPECT_EQ(d.by, "ann") << c.name;
    c.check(d);
    // The bead carries the outcome too, and a note of it.
    auto bead = client->bead(c.bead);
    ASSERT_TRUE(bead);
    EXPECT_EQ(bead->asks.front().state, c.state) << c.name;
  }
  const auto written = events();
  ASSERT_EQ(written.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(written[i].kind, "noted") << cases[i].name;
    EXPECT_EQ(written[i].bead, cases[i].bead) << cases[i].name;
  }
}

TEST_F(SampleMoves, AnAskPutAsideComesBackWhenItsTimeIsUp) {
  ASSERT_TRUE(client->defer_ask("cw-100", 1, "ann"));
  const std::size_t open = asks().open.size();
  *now += 59s;
  EXPECT_EQ(asks().open.size(), open);
  *now += 1s;
  const api::Asks back = asks();
  ASSERT_EQ(back.open.size(), open + 1);
  EXPECT_EQ(back.open.back().bead, "cw-100");
  EXPECT_EQ(back.open.back().question, "Which way should the parser go?");
  for (const auto& d : back.decided) EXPECT_FALSE(d.bead == "cw-100" && d.ask == 1);
  // Answered again, it is decided once.
  ASSERT_TRUE(client->answer_ask("cw-100", 1, 1, "", "ann", false));
  EXPECT_EQ(asks().decided.front().option_label, "Keep it simple");
}

TEST_F(SampleMoves, ReadMailAndNoticesStayRead) {
  auto inbox = client->user_inbox("ann", 0);
  ASSERT_TRUE(inbox);
  ASSERT_GT(inbox->unread, 0u);
  ASSERT_TRUE(client->ack_user_inbox("ann", server->head()));
  EXPECT_EQ(client->user_inbox("ann", 0)->unread, 0u);
  ASSERT_TRUE(client->ack_user_notifications("ann", 8));
  EXPECT_EQ(client->user_notifications("ann", 0)->unread, 0u);
  const auto written = events();
  ASSERT_EQ(written.size(), 2u);
  EXPECT_EQ(written[0].kind, "mail_read");
  EXPECT_EQ(written[0].text("reader"), "ann");
  EXPECT_EQ(written[1].kind, "notifications_read");
}

TEST_F(SampleMoves, WhatAYardWouldTurnDownIsTurnedDownInASentence) {
  struct Case {
    const char* name;
    std::function<util::Result<util::Done, api::Error>(api::Client&)> send;
    const char* code;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"no such ask", [](api::Client& c) { return c.answer_ask("cw-100", 9, 1, "", "ann", false); }, "not-found",
       "there is no ask 9 on cw-100"},
      {"no such option", [](api::Client& c) { return c.answer_ask("cw-100", 1, 3, "", "ann", false); }, "bad-request",
       "ask 1 on cw-100 has no option 3"},
      {"no letter", [](api::Client& c) { return c.react(7, "👍", "ann"); }, "not-found", "no letter has the number 7"},
      {"a file not stored", [](api::Client& c) { return c.mail("able", "x", "ann", {{"beef", "a.txt"}}); }, "not-found",
       "no stored file has the hash beef"},
      {"decided already",
       [](api::Client& c) {
         c.decline_ask("cw-105", 1, "no", "ann");
         return c.defer_ask("cw-105", 1, "ann");
       },
       "decided", "ask 1 on cw-105 is decided already"},
  };
  const std::uint64_t head = server->head();
  for (const auto& c : cases) {
    auto r = c.send(*client);
    ASSERT_FALSE(r) << c.name;
    const auto* refusal = r.error().refusal();
    ASSERT_NE(refusal, nullptr) << c.name;
    EXPECT_EQ(refusal->code, c.code) << c.name;
    EXPECT_EQ(refusal->message, c.message) << c.name;
  }
  // Only the one decline was written.
  EXPECT_EQ(server->head(), head + 1);
}

}  // namespace
