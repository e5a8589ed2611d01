#include <sys/stat.h>

#include <gtest/gtest.h>

#include "settings/settings.h"
#include "support/scratch.h"
#include "files/kept.h"

namespace {

using settings::Removal;
using settings::Settings;
using settings::TokenLeft;
using settings::Yard;
using support::Scratch;
namespace fs = std::filesystem;

class YardList : public ::testing::Test {
 protected:
  void keep_token(const std::string& name, const files::KeptKind& kind = files::TOKEN) {
    auto place = files::token_place(dir / name);
    ASSERT_TRUE(place);
    ASSERT_TRUE(std::move(*place).keep_as("tok", std::nullopt, kind));
  }

  Scratch dir;
  fs::path settings_file = dir / "settings.json";
};

Settings listing(std::vector<Yard> yards) {
  Settings s;
  s.yards = std::move(yards);
  return s;
}

TEST_F(YardList, RefusalsOfWithYard) {
  Yard lab = Yard::far("lab", "https://lab.example", "lab.token");
  Yard hosted = Yard::hosted("edge", "https://edge.example", "edge.token", "edge.session");
  Yard near = Yard::near("near", "");
  near.token_file = "lab.token";  // a yard on this machine holds no credential
  const Settings s = listing({lab, hosted, near});
  struct Case {
    std::optional<std::string> old;
    Yard entry;
    std::string sentence;
  };
  const std::string t = settings_file.parent_path().native();
  const Case cases[] = {
      {std::nullopt, Yard::near(" \t ", ""), "A yard wants a name, to tell it from the others."},
      {std::nullopt, Yard::near(" lab ", ""),
       "There is a yard called lab already, and two may not share a name. Give this one another."},
      {"edge", Yard::near("lab", ""),
       "There is a yard called lab already, and two may not share a name. Give this one another."},
      {std::nullopt, Yard::near("x", "run/yard.sock"),
       "\"run/yard.sock\" is no path of a socket: give it whole, from /, or leave it empty for this machine's own "
       "yard."},
      {std::nullopt, Yard::near("x", "a\"b\\c"),
       "\"a\\\"b\\\\c\" is no path of a socket: give it whole, from /, or leave it empty for this machine's own "
       "yard."},
      {std::nullopt, Yard::far("x", "ftp://x", "x.token"),
       "\"ftp://x\" is no address of a yard: one starts with https://, or with http:// for a yard on this machine"},
      {std::nullopt, Yard::far("x", "https://x.example", ""),
       "\"\" names no token file: one is a bare name, for a file beside the settings, or a whole path from /."},
      {std::nullopt, Yard::far("x", "https://x.example", " lab.token "),
       "The token file " + t + "/lab.token is the yard lab's, and two yards may not share one: whoever holds a "
       "token calls its yard as you. Name another file."},
      {std::nullopt, Yard::far("x", "https://x.example", "edge.session"),
       "The token file " + t + "/edge.session is the yard edge's, and two yards may not share one: whoever holds a "
       "token calls its yard as you. Name another file."},
      {std::nullopt, Yard::hosted("x", "https://x.example", "x.token", "x.token"),
       "The session file " + t + "/x.token is the yard's own token file, and a session is kept in a file of its "
       "own. Name another file."},
      {std::nullopt, Yard::hosted("x", "https://x.example", "x.token", "lab.token"),
       "The session file " + t + "/lab.token is the yard lab's, and two yards may not share one: whoever holds a "
       "session token is its yard's user at the edge. Name another file."},
      {std::nullopt, Yard::hosted("x", "https://x.example", "x.token", "a/b"),
       "\"a/b\" names no token file: one is a bare name, for a file beside the settings, or a whole path from /."},
      {std::nullopt, Yard::far("x", "https://x.example", "settings.json"),
       "\"settings.json\" names no token file: it is the file the settings are kept in."},
  };
  for (const auto& c : cases) {
    auto got = s.with_yard(c.old, c.entry, settings_file);
    ASSERT_FALSE(got) << c.entry.name;
    EXPECT_EQ(got.error(), c.sentence);
  }
}

TEST_F(YardList, WithYardBuildsTheEntryOfItsKind) {
  const Settings s;
  Yard typed = Yard::hosted("  lab  ", " https://edge.example/ ", " lab.token ", " lab.session ");
  typed.account = " ann@example.com ";
  typed.handle = " ann ";
  typed.edge_yard = " ann/lab ";
  typed.web_view = " https://v.example ";
  typed.socket = "/ignored";
  auto got = s.with_yard(std::nullopt, typed, settings_file);
  ASSERT_TRUE(got) << got.error();
  ASSERT_EQ(got->yards.size(), 2u);
  Yard want = Yard::hosted("lab", "https://edge.example/", "lab.token", "lab.session");
  want.account = "ann@example.com";
  want.handle = "ann";
  want.edge_yard = "lab";
  want.web_view = "https://v.example";
  EXPECT_EQ(got->yards[1], want);

  // Without a session file the account, handle and edge yard are dropped.
  typed.session_file = " ";
  got = s.with_yard(std::nullopt, typed, settings_file);
  ASSERT_TRUE(got) << got.error();
  want = Yard::far("lab", "https://edge.example/", "lab.token");
  want.web_view = "https://v.example";
  EXPECT_EQ(got->yards[1], want);

  // A yard on this machine keeps only its socket, web view and run base.
  Yard here = typed;
  here.address = "";
  here.socket = " /run/y.sock ";
  here.run_base = " https://r.example ";
  got = s.with_yard(std::nullopt, here, settings_file);
  ASSERT_TRUE(got) << got.error();
  want = Yard::near("lab", "/run/y.sock");
  want.web_view = "https://v.example";
  want.run_base = "https://r.example";
  EXPECT_EQ(got->yards[1], want);

  // Another member's yard keeps owner/yard.
  typed.session_file = "lab.session";
  typed.edge_yard = "bob/lab";
  got = s.with_yard(std::nullopt, typed, settings_file);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->yards[1].edge_yard, "bob/lab");
}

TEST_F(YardList, SharingAllowedWhereNoCredentialIsAtStake) {
  Yard near = Yard::near("near", "");
  near.token_file = "shared.token";
  const Settings s = listing({near, Yard::near("A", "")});
  // A file named by a yard on this machine is no clash; a name differing in case is none.
  EXPECT_TRUE(s.with_yard(std::nullopt, Yard::far("a", "https://a.example", "shared.token"), settings_file));
  // Replacing a yard by one of the same name, keeping its own file.
  Settings far = listing({Yard::far("f", "https://f.example", "f.token")});
  auto got = far.with_yard("f", Yard::far("f", "https://f2.example", "f.token"), settings_file);
  ASSERT_TRUE(got) << got.error();
  EXPECT_EQ(got->yards, std::vector<Yard>{Yard::far("f", "https://f2.example", "f.token")});
  // An old name that is not listed adds.
  got = far.with_yard("gone", Yard::near("n", ""), settings_file);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->yards.size(), 2u);
}

TEST_F(YardList, RenamingMovesOpenModeAndMark) {
  Settings s = listing({Yard::near("a", ""), Yard::near("b", "")});
  s.open = "a";
  s.modes = {{"a", settings::Mode::Decisions}, {"b", settings::Mode::Timetable}};
  s.timetable_seen = {{"a", 9}};
  auto got = s.with_yard("a", Yard::near("c", ""), settings_file);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->yards[0].name, "c");
  EXPECT_EQ(got->open, "c");
  EXPECT_EQ(got->modes, (std::map<std::string, settings::Mode>{{"b", settings::Mode::Timetable}, {"c", settings::Mode::Decisions}}));
  EXPECT_EQ(got->timetable_seen, (std::map<std::string, std::uint64_t>{{"c", 9}}));

  got = s.with_yard("b", Yard::near("d", ""), settings_file);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->open, "a");
  EXPECT_EQ(got->yards[1].name, "d");
  EXPECT_EQ(got->timetable_seen.count("d"), 0u);
}

TEST_F(YardList, WithYardViewAndRun) {
  Settings s = listing({Yard::near("a", "")});
  s.yards[0].web_view = "https://old.example";
  auto cleared = s.with_yard_view("a", "   ");
  ASSERT_TRUE(cleared);
  EXPECT_EQ(cleared->yards[0].web_view, "");
  auto set = s.with_yard_run("a", " http://localhost:8789 ");
  ASSERT_TRUE(set);
  EXPECT_EQ(set->yards[0].run_base, "http://localhost:8789");
  EXPECT_EQ(s.with_yard_view("a", "view.example").error(),
            "\"view.example\" is no address of the web view: one starts with https://, or with http:// for the web "
            "view on this machine");
  EXPECT_EQ(s.with_yard_run("a", "http://10.0.0.2").error(),
            "http://10.0.0.2 is refused: plain http is for the run base on this machine alone (127.0.0.1, ::1, "
            "localhost). Give the https:// address of what stands in front of the sandbox origin.");
  EXPECT_EQ(s.with_yard_view("b", "https://v.example").error(), "The settings list no yard called b.");
}

TEST_F(YardList, WithoutDecidesEachFilesCase) {
  keep_token("lab.token");
  keep_token("lab.session", files::SESSION);
  keep_token("real.token");
  fs::create_symlink(dir / "real.token", dir / "linked.token");
  support::write_file(dir / "hand.token", "tok\n");
  ::chmod((dir / "hand.token").c_str(), 0600);
  keep_token("shared.token");
  keep_token("wrongkind.token", files::SESSION);

  struct Case {
    Yard gone;
    std::vector<Yard> others;
    TokenLeft::Case token;
    TokenLeft::Case session;
    std::string detail;
  };
  using C = TokenLeft::Case;
  const Case cases[] = {
      {Yard::hosted("lab", "https://e.example", "lab.token", "lab.session"), {}, C::Removed, C::Removed, ""},
      {Yard::far("gone", "https://e.example", "missing.token"), {}, C::Removed, C::Untouched, ""},
      {Yard::far("abs", "https://e.example", (dir / "lab.token").native()), {}, C::Elsewhere, C::Untouched, ""},
      {Yard::far("link", "https://e.example", "linked.token"), {}, C::Foreign, C::Untouched, ""},
      {Yard::far("hand", "https://e.example", "hand.token"), {}, C::Foreign, C::Untouched, ""},
      {Yard::far("kind", "https://e.example", "wrongkind.token"), {}, C::Foreign, C::Untouched, ""},
      {Yard::far("one", "https://e.example", "shared.token"), {Yard::far("two", "https://f.example", "shared.token")},
       C::Shared, C::Untouched, "two"},
      {Yard::near("near", ""), {}, C::Untouched, C::Untouched, ""},
      {Yard::far("bad", "https://e.example", "a/b"), {}, C::Untouched, C::Untouched, ""},
  };
  for (const auto& c : cases) {
    std::vector<Yard> yards = {c.gone};
    yards.insert(yards.end(), c.others.begin(), c.others.end());
    const Settings s = listing(yards);
    Removal r = s.without(c.gone.name, settings_file);
    EXPECT_EQ(r.token.kind, c.token) << c.gone.name;
    EXPECT_EQ(r.session.kind, c.session) << c.gone.name;
    EXPECT_EQ(r.token.detail, c.detail) << c.gone.name;
    EXPECT_EQ(r.settings.yard(c.gone.name), std::nullopt);
  }
  // Nothing was removed by deciding.
  for (const char* name : {"lab.token", "lab.session", "real.token", "hand.token", "shared.token"}) {
    EXPECT_TRUE(fs::exists(dir / name)) << name;
  }
}

TEST_F(YardList, FilesGoOnlyAfterTheWrite) {
  keep_token("lab.token");
  keep_token("lab.session", files::SESSION);
  Settings s = listing({Yard::hosted("lab", "https://e.example", "lab.token", "lab.session"), Yard::near("b", "")});
  s.open = "lab";
  s.modes = {{"lab", settings::Mode::Decisions}};
  s.timetable_seen = {{"lab", 3}};
  Removal r = s.without("lab", settings_file);
  EXPECT_TRUE(r.token.due);
  EXPECT_TRUE(fs::exists(dir / "lab.token"));
  EXPECT_EQ(r.settings.yards, std::vector<Yard>{Yard::near("b", "")});
  EXPECT_EQ(r.settings.open, "");
  EXPECT_TRUE(r.settings.modes.empty());
  EXPECT_TRUE(r.settings.timetable_seen.empty());

  ASSERT_TRUE(r.settings.write(settings_file));
  r.remove_files();
  EXPECT_EQ(r.token.kind, TokenLeft::Case::Removed);
  EXPECT_EQ(r.session.kind, TokenLeft::Case::Removed);
  EXPECT_FALSE(r.token.due);
  EXPECT_FALSE(fs::exists(dir / "lab.token"));
  EXPECT_FALSE(fs::exists(dir / "lab.session"));
}

TEST_F(YardList, FileReplacedMeanwhileIsLeftAlone) {
  keep_token("lab.token");
  Removal r = listing({Yard::far("lab", "https://e.example", "lab.token")}).without("lab", settings_file);
  ASSERT_TRUE(r.token.due);
  support::write_file(dir / "lab.token", "someone else's\n");
  r.remove_files();
  EXPECT_EQ(r.token.kind, TokenLeft::Case::Foreign);
  EXPECT_TRUE(fs::exists(dir / "lab.token"));
}

TEST_F(YardList, RemovingTheLastYardLeavesThisMachine) {
  Removal r = listing({Yard::near("only", "")}).without("only", settings_file);
  EXPECT_EQ(r.settings.yards, std::vector<Yard>{Yard::near("this machine", "")});
  Removal none = listing({Yard::near("a", "")}).without("b", settings_file);
  EXPECT_EQ(none.settings, listing({Yard::near("a", "")}));
  EXPECT_EQ(none.token.kind, TokenLeft::Case::Untouched);
}

// A removal whose settings could not be written is taken back into settings that may have
// changed since.
TEST_F(YardList, ARemovalTakenBackListsTheYardAsItWas) {
  Settings before = listing({Yard::near("a", ""), Yard::far("lab", "https://e.example", "lab.token"),
                             Yard::near("c", "/c.sock")});
  before.open = "lab";
  before.modes["lab"] = settings::Mode::Timetable;
  before.timetable_seen["lab"] = 40;
  const Settings after = before.without("lab", settings_file).settings;
  ASSERT_FALSE(after.yard("lab"));

  const Settings back = after.relisting("lab", before, after);
  EXPECT_EQ(back, before) << "nothing changed since: exactly as it was";

  Settings since = after.with_mode("a", settings::Mode::Timetable);
  since.yards[1].name = "cee";
  const Settings kept = since.relisting("lab", before, after);
  ASSERT_EQ(kept.yards.size(), 3u);
  EXPECT_EQ(kept.yards[1], before.yards[1]) << "at its place";
  EXPECT_EQ(kept.yards[2].name, "cee") << "a rename since stays";
  EXPECT_EQ(kept.mode_of("a"), settings::Mode::Timetable);
  EXPECT_EQ(kept.mode_of("lab"), settings::Mode::Timetable);
  EXPECT_EQ(kept.timetable_seen_of("lab"), 40u);
  EXPECT_EQ(kept.open, "lab");
  EXPECT_EQ(since.opening("c").relisting("lab", before, after).open, "c") << "another yard opened since stays open";

  const Settings only = listing({Yard::near("only", "/o.sock")});
  const Settings emptied = only.without("only", settings_file).settings;
  EXPECT_EQ(emptied.relisting("only", only, emptied).yards, only.yards) << "the stand-in for an empty list goes";

  Settings taken = after;
  taken.yards.push_back(Yard::near("lab", ""));
  EXPECT_EQ(taken.relisting("lab", before, after), taken) << "the name was listed again meanwhile";
}

TEST(TokenLeftSaid, Sentences) {
  using C = TokenLeft::Case;
  const std::string hint = "The device itself stays at the yard until its operator removes it: shuntr user device rm ";
  struct Case {
    TokenLeft left;
    std::string token;
    std::optional<std::string> session;
  };
  const Case cases[] = {
      {{C::Untouched, "", "", false}, "lab is removed from the list. Its yard is as it was.", std::nullopt},
      {{C::Removed, "/s/lab.token", "", false}, "lab is removed, and its token's file /s/lab.token with it. " + hint + "ann phone",
       "Its session's file /s/lab.token goes with it. The session itself stays signed in at the edge until it expires "
       "or is revoked."},
      {{C::Failed, "/s/t", "Permission denied", false},
       "lab is removed from the list, but its token's file /s/t could not be removed (Permission denied). " + hint +
           "ann phone",
       "Its session's file /s/t could not be removed (Permission denied): remove it by hand. The session itself stays "
       "signed in at the edge until it expires or is revoked."},
      {{C::Foreign, "/s/t", "", false},
       "lab is removed. Its file /s/t is left alone: cabwright did not write it as a token file. " + hint + "ann phone",
       "Its file /s/t is left alone: cabwright did not write it as a session file."},
      {{C::Elsewhere, "/k/t", "", false},
       "lab is removed. Its token's file /k/t is not beside the settings, and is left alone. " + hint + "ann phone",
       "Its session's file /k/t is not beside the settings, and is left alone."},
      {{C::Shared, "/s/t", "other", false},
       "lab is removed. Its token's file /s/t is left: the yard other keeps its token in it. " + hint + "ann phone",
       "Its session's file /s/t is left: the yard other keeps a token in it."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TokenLeft::said(c.left, "lab", std::make_pair(std::string("ann"), std::string("phone"))), c.token);
    EXPECT_EQ(TokenLeft::said_session(c.left), c.session);
  }
  EXPECT_EQ(TokenLeft::said({C::Removed, "/s/t", "", false}, "lab", std::nullopt),
            "lab is removed, and its token's file /s/t with it. " + hint + "<user> <device>");
}

TEST_F(YardList, CredentialNames) {
  Settings s = listing({Yard::far("x", "https://x.example", "yard-lab.token")});
  struct Case {
    const char* name;
    const char* ext;
    const char* want;
  };
  const Case cases[] = {
      {"  My Lab, North!  ", "token", "yard-my-lab-north.token"},
      {"--?!--", "token", "yard-yard.token"},
      {"lab", "token", "yard-lab-2.token"},  // the listed yard has the first
      {"lab", "session", "yard-lab.session"},
      {"\xc3\x9c" "ber K\xc3\xb6" "ln", "session", "yard-\xc3\xbc" "ber-k\xc3\xb6" "ln.session"},
      {"\xe6\x9d\xb1\xe4\xba\xac 2", "token", "yard-\xe6\x9d\xb1\xe4\xba\xac-2.token"},
  };
  for (const auto& c : cases) EXPECT_EQ(s.credential_name(c.name, settings_file, c.ext), c.want) << c.name;

  support::write_file(dir / "yard-yard.token", "x");
  EXPECT_EQ(s.credential_name("!!", settings_file, "token"), "yard-yard-2.token");
  fs::create_symlink(dir / "nothing", dir / "yard-dangling.token");
  EXPECT_EQ(s.credential_name("dangling", settings_file, "token"), "yard-dangling.token");
  // Without a settings file only the listed names count.
  EXPECT_EQ(s.credential_name("yard", std::nullopt, "token"), "yard-yard.token");
}

TEST_F(YardList, CredentialNameSlugIsCutAtACharacter) {
  const Settings s;
  // 40 two-byte letters: 80 bytes, more than a slug keeps.
  std::string name;
  for (int i = 0; i < 40; ++i) name += "\xc3\xa9";
  std::string got = s.credential_name(name, settings_file, "token");
  ASSERT_TRUE(got.starts_with("yard-"));
  ASSERT_TRUE(got.ends_with(".token"));
  std::string slug = got.substr(5, got.size() - 5 - 6);
  EXPECT_EQ(slug.size(), 64u);
  EXPECT_EQ(slug, name.substr(0, 64));
  // Three-byte letters: 64 is no character boundary, so the cut falls before it.
  std::string wide;
  for (int i = 0; i < 30; ++i) wide += "\xe6\x9d\xb1";
  got = s.credential_name(wide, settings_file, "token");
  EXPECT_EQ(got, "yard-" + wide.substr(0, 63) + ".token");
}

TEST_F(YardList, SharingTests) {
  Settings s = listing({
      Yard::hosted("a", "https://a.example", "a.token", "a.session"),
      Yard::far("b", "https://b.example", (dir / "a.token").native()),
      Yard::hosted("c", "https://c.example", "c.token", "a.session"),
      Yard::far("d", "https://d.example", "a.session"),
      Yard::near("e", ""),
  });
  s.yards[4].token_file = "a.token";
  EXPECT_EQ(s.shares("a", settings_file), (settings::Sharing{"b", dir / "a.token"}));
  EXPECT_EQ(s.shares("b", settings_file), (settings::Sharing{"a", dir / "a.token"}));
  EXPECT_EQ(s.shares("e", settings_file), std::nullopt);
  EXPECT_EQ(s.shares("nobody", settings_file), std::nullopt);
  // The first other yard in list order whose token or session file it is.
  EXPECT_EQ(s.session_shares("a", settings_file), (settings::Sharing{"c", dir / "a.session"}));
  EXPECT_EQ(s.session_shares("b", settings_file), std::nullopt);
  EXPECT_EQ(s.session_shares("c", settings_file), (settings::Sharing{"a", dir / "a.session"}));
}

}  // namespace
