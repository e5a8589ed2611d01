// The pure pieces of the cards: what a run carries, fences, teammates, escapes and quoting,
// the key hints of each kind, labels, the reference line and element ids.
#include <gtest/gtest.h>

#include "draft/drafts.h"
#include "window/ask/texts.h"
#include "window/ask/words.h"

namespace window::ask {
namespace {

TEST(Fence, IsLongerThanAnyRunOfBackticksAndAtLeastThree) {
  struct Case {
    std::string text, fence;
  } cases[] = {{"", "```"}, {"ls -l", "```"}, {"a ``` b", "````"}, {"`````", "``````"}, {"``", "```"}};
  for (const auto& c : cases) {
    EXPECT_EQ(fenced(c.text), c.fence + "\n" + c.text + "\n" + c.fence) << c.text;
  }
}

api::Run run_of(std::vector<std::string> argv, std::string command = {}) {
  api::Run r;
  r.argv = std::move(argv);
  r.command = std::move(command);
  return r;
}

TEST(Teammate, InvitesAndRemovalsAreReadFromTheArguments) {
  auto invite = teammate_of(run_of({"user", "invite", "bo", "--role", "operator", "--email", "bo@x"}));
  ASSERT_TRUE(invite);
  EXPECT_EQ(std::get<Invite>(*invite), (Invite{"bo", "bo@x", "operator"}));
  EXPECT_EQ(teammate_role("operator"), "role: operator — can approve and administer this yard");
  auto member = teammate_of(run_of({}, "shuntr user invite bo --email bo@x"));
  ASSERT_TRUE(member);
  EXPECT_EQ(std::get<Invite>(*member).role, "member");
  EXPECT_EQ(teammate_of(run_of({"shuntr", "user", "uninvite", "bo"})), (std::optional<Teammate>(Removal{"bo"})));
  const std::vector<std::vector<std::string>> not_teammates = {
      {"user", "invite", "bo"},
      {"user", "invite", "bo", "--email"},
      {"user", "invite", "bo", "--email", "a", "--email", "b"},
      {"user", "invite", "bo", "--email", "a", "--name", "b"},
      {"user", "uninvite", "bo", "more"},
      {"bead", "show", "x"},
  };
  for (const auto& argv : not_teammates) EXPECT_FALSE(teammate_of(run_of(argv))) << argv.size();
  // An argument holding a blank is one argument: it cannot pass for the flags.
  EXPECT_FALSE(teammate_of(run_of({"user", "invite", "bo --email a@b"})));
}

TEST(CarriedTexts, KeepTheirOrderAndSkipEmptyRemovals) {
  api::RunSource s;
  s.name = "gh";
  s.text = "decl";
  s.files = {{"bin/gh", "", "abc"}};
  s.old = {{"bin/old", "", "new1", "diff"}};
  s.removed = {{"gone", "d1", ""}, {"kept", "d2", "body"}};
  api::Run r;
  r.carried = {s};
  r.pack = api::RunPack{};
  r.pack->plan = api::RunPlan{{{"f", "", "n", "", ""}, {"g", "o", "n", "text", "dd"}}};
  auto texts = run_texts(r);
  std::vector<std::string_view> kinds;
  for (const auto& t : texts) kinds.push_back(t.kind);
  EXPECT_EQ(kinds, (std::vector<std::string_view>{"declaration", "command file", "file change", "removed entry",
                                                  "plan change", "plan file"}));
  EXPECT_EQ(texts[2].head, "the change to command file bin/old (sha256 (none) -> new1), whole as carried:");
  EXPECT_EQ(texts[4].head, "the change to file g (sha256 o -> n), whole as carried:");
  EXPECT_EQ(texts[1].body, "");
  EXPECT_EQ(texts_label(1, false), "show 1 text");
  EXPECT_EQ(texts_label(3, true), "hide 3 texts");
}

TEST(Escapes, ShowWhatTheFilterWouldDropAndWhatDrawsAsNothing) {
  struct Case {
    std::string in, out;
    std::size_t escapes;
  } cases[] = {
      {"rm -rf /tmp/x", "rm -rf /tmp/x", 0},
      {"echo a\rb", "echo a\\rb", 1},
      {"ls \u202Efdp.exe", "ls \\u{202E}fdp.exe", 1},
      {"a\u200Bb\uFEFFc\u061C", "a\\u{200B}b\\u{FEFF}c\\u{61C}", 3},
      {"tab\tand\nline", "tab\tand\nline", 0},
      {"\x1b[31m", "\\u{1B}[31m", 1},
  };
  for (const auto& c : cases) {
    Escaped e = escaped(c.in);
    EXPECT_EQ(e.text, c.out);
    EXPECT_EQ(e.escapes.size(), c.escapes) << c.out;
    for (auto [s, t] : e.escapes) EXPECT_EQ(e.text[s], '\\');
  }
}

TEST(CommandLine, QuotesEachArgumentThatIsNotASafeWord) {
  EXPECT_EQ(command_line(run_of({"bead", "close", "cw-1"})), "shuntr bead close cw-1");
  EXPECT_EQ(command_line(run_of({"note", "it's done", "a b"})), "shuntr note 'it'\\''s done' 'a b'");
  // Nothing is filtered out of a quoted argument: the escape shows it.
  EXPECT_EQ(escaped(command_line(run_of({"x", "a\rb"}))).text, "shuntr x 'a\\rb'");
  EXPECT_EQ(command_line(run_of({"ignored"}, "git push")), "git push");
  EXPECT_EQ(command_line(run_of({"depot", "migrate", "--apply", "-v", "--", "-"})),
            "shuntr depot migrate --apply -v '--' '-'");
}

TEST(Commands, QuoteABeadNameThatIsNotASafeWord) {
  EXPECT_EQ(answer_command("cw-1", 2, "--approve"), "shuntr bead answer cw-1 2 --approve");
  EXPECT_EQ(answer_command("cw 1; rm", 2, "--secret"), "shuntr bead answer 'cw 1; rm' 2 --secret");
}

TEST(KeyHints, EachKindHasItsOwnLine) {
  EXPECT_EQ(run_keys(Plain, true), "ctrl+↵ approves · enter alone approves nothing · a ask about this");
  EXPECT_EQ(run_keys(Unlock, false), "ctrl+↵ approves after unlocking · enter alone approves nothing");
  EXPECT_EQ(run_keys(TypeBack, false),
            "ctrl+↵ approves after its number is typed · enter alone approves nothing · i types the number");
  EXPECT_EQ(run_keys(Elsewhere, false), "");
  EXPECT_EQ(run_keys(Elsewhere, true), "a ask about this");
  api::Setup s;
  s.pack = "gh";
  EXPECT_EQ(setup_keys("b", 1, s, Elsewhere, false), "");
  EXPECT_NE(setup_keys("b", 1, s, TypeBack, false).find("i types the number, then the account · or in a terminal: "
                                                        "shuntr bead answer b 1"),
            std::string::npos);
  EXPECT_EQ(secret_keys("b", 1, Elsewhere, true), "in a terminal: shuntr bead answer b 1 --secret · a ask about this");
  EXPECT_EQ(secret_keys("b", 1, Plain, false),
            "i types it · enter sends it to the yard · esc leaves, and nothing is sent · or in a terminal: shuntr "
            "bead answer b 1 --secret");
  model::DecidedDetail d;
  d.options = {{"a", "", 1}, {"b", "", 2}, {"c", "", 3}};
  EXPECT_EQ(decided_keys(d), "1-3 change your pick");
  d.state = "taken back";
  EXPECT_EQ(decided_keys(d), "");
  d.state = "answered";
  d.options.clear();
  EXPECT_EQ(decided_keys(d), "i words · enter sends");
}

TEST(Labels, ButtonsCandidatesAndPreviews) {
  EXPECT_EQ(approve_label("main", false), "Approve in main (ctrl+↵)");
  EXPECT_EQ(approve_label("main", true), "Approve in main after unlocking");
  EXPECT_EQ(give_label({"A", "B"}, 1, true), "Give B after unlocking");
  EXPECT_EQ(give_label({"A", "B"}, 2, false), "Give");
  EXPECT_EQ(option_line(true, {"Yes", "", 2}), "● 2. Yes — ");
  api::SetupCandidate c{"gh", "~/.env", {{"TOKEN", "s3cret"}, {"A", "b"}}};
  EXPECT_EQ(candidate_choice_line(c, ""), "gh — A=•••, TOKEN=••• (in ~/.env)");
  EXPECT_EQ(candidate_choice_line(c, "gh"), "taken: gh — A=•••, TOKEN=••• (in ~/.env)");
  EXPECT_EQ(candidate_choice_line({"x", "f", {}}, ""), "x (in f)") << "no dash before no values";
  EXPECT_EQ(candidate_choice_line({"x", "", {{"A", "b"}}}, ""), "x — A=•••") << "no place when none is given";
  EXPECT_EQ(ask_preview_head("cw-1", 3, ""), "Waiting on you · cw-1 3");
}

TEST(Ids, NoBeadNameMakesTheIdOfAnotherElement) {
  EXPECT_EQ(element_id("decided fold", std::string("x"), 3u), "decided fold x 3");
  EXPECT_EQ(element_id("decided", std::string("fold x"), 3u), "decided \"fold x\" 3");
  EXPECT_NE(element_id("decided", std::string("fold x"), 3u), element_id("decided fold", std::string("x"), 3u));
  EXPECT_EQ(element_id("pick", std::string("cw-1"), 2u, 1u), "pick cw-1 2 1");
  EXPECT_EQ(element_id("decision", std::string("a\"b")), "decision \"a\\\"b\"");
}

TEST(Reference, QuotesTheFirstLineCutAt63Characters) {
  const std::string s63(63, 'q'), s64(64, 'q');
  EXPECT_EQ(draft::ask_reference("cw-1", s63), "re cw-1 \"" + s63 + "\"");
  EXPECT_EQ(draft::ask_reference("cw-1", s64), "re cw-1 \"" + s63 + "...\"");
  EXPECT_EQ(draft::ask_reference("cw-1", "first\r\nsecond"), "re cw-1 \"first\"");
  EXPECT_EQ(draft::ask_reference("cw-1", "é" + std::string(63, 'x')),
            "re cw-1 \"é" + std::string(62, 'x') + "...\"");
  auto [once, caret] = draft::prepend_reference("", "re b \"q\"");
  EXPECT_EQ(once, "re b \"q\"\n\n");
  EXPECT_EQ(caret, 9u);
  auto [twice, caret2] = draft::prepend_reference(once, "re b \"q\"");
  EXPECT_EQ(twice, once);
  EXPECT_EQ(caret2, 9u);
  auto [kept, _] = draft::prepend_reference("hello", "re b \"q\"");
  EXPECT_EQ(kept, "re b \"q\"\n\nhello");
  std::vector<draft::Attachment> files(3);
  files[0].refused = "too big";
  files[2].refused = "too big";
  files[1].refused = "a page";
  EXPECT_EQ(draft::reasons(files), (std::vector<std::string>{"too big", "a page"}));
}

}  // namespace
}  // namespace window::ask
