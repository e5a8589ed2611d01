#include <gtest/gtest.h>

#include "support.h"

namespace model {
namespace {

using test::letter;

Party party(std::string name, std::string yard, bool user, bool sends_mail, bool mail, std::string role = "") {
  Party p;
  p.name = std::move(name);
  p.yard = std::move(yard);
  p.user = user;
  p.sends_mail = sends_mail;
  p.mail = mail;
  p.role = std::move(role);
  return p;
}

Model talking_to(std::string row) {
  Model m = Model::of(test::yard_state(), {});
  m.selected = Selected{Selected::Conversation{std::move(row)}};
  return m;
}

TEST(Target, WhereTheWordsGo) {
  Model m = talking_to("ann");
  EXPECT_EQ(m.target(), (Target{Target::Local{"ann"}}));
  m.trusted["ann@far"] = "ann";
  m.read_in = {"ann", "ann@far"};
  m.add("ann@far", letter(5, "ann@far", "me"), false);
  m.add("ann", letter(6, "me", "ann"), false);
  EXPECT_EQ(m.target(), (Target{Target::Linked{"ann", "far"}}));
  // The newest letter not the operator's decides: here one from "ann" in this yard.
  m.add("ann", letter(7, "ann", "me"), false);
  EXPECT_EQ(m.target(), (Target{Target::Local{"ann"}}));

  Model linked = talking_to("bo@far");
  linked.parties = {party("bo", "far", true, true, true)};
  EXPECT_EQ(linked.target(), (Target{Target::Linked{"bo", "far"}}));
  EXPECT_FALSE(talking_to("x").about().size());
  Model none = talking_to("x");
  none.selected = Selected{Selected::Yard{}};
  EXPECT_FALSE(none.target().has_value());
}

TEST(About, HeaderLines) {
  struct Case {
    const char* name;
    std::string row;
    std::vector<Party> parties;
    std::vector<std::string> lines;
  };
  std::vector<Case> cases = {
      {"self", "me", {}, {"you: what you write here is mail to yourself"}},
      {"person", "ann", {}, {"a person of this yard"}},
      {"crew", "cy", {}, {}},
      {"linked, link sends no mail",
       "bo@far",
       {party("bo", "far", true, false, false, "lead\x1b")},
       {"a person of the linked yard far: lead",
        "This yard's link sends no mail to far. The operator allows it: shuntr peer allow far --send mail"}},
      {"linked crew taking no mail",
       "bo@far",
       {party("bo", "far", false, true, false)},
       {"a crew member of the linked yard far",
        "far takes no mail from this yard yet, so what you write is refused there."}},
      {"linked, all open", "bo@far", {party("bo", "far", false, true, true)}, {"a crew member of the linked yard far"}},
  };
  for (const Case& c : cases) {
    Model m = talking_to(c.row);
    m.parties = c.parties;
    EXPECT_EQ(m.about(), c.lines) << c.name;
  }
  Model aliased = talking_to("ann");
  aliased.trusted["ann@far"] = "ann";
  EXPECT_EQ(aliased.about(), (std::vector<std::string>{
                                 "a person of this yard, also trusted as ann@far: mail from that name is in this "
                                 "conversation, and what you write goes to ann in this yard"}));
}

TEST(Lookups, EachUnknownNameIsAskedOnce) {
  Model m = talking_to("cy");
  m.read_in = {"cy"};
  m.open_asks = {test::open_ask("cab-1", 1)};
  m.add("cy", letter(1, "cy", "me", "cab-1 and cab-77 and far-9"), false);
  m.add("cy", letter(2, "cy", "me", "cab-77 again, and `cab-78` in code"), false);
  m.looking.insert("far-9");
  Effects asked = m.lookups();
  ASSERT_EQ(asked.size(), 1u);
  ASSERT_NE(asked[0].as<Effect::Beads>(), nullptr);
  std::vector<std::string> names = asked[0].as<Effect::Beads>()->names;
  EXPECT_EQ(names.front(), "cab-77");
  EXPECT_EQ(std::count(names.begin(), names.end(), "cab-77"), 1);
  EXPECT_TRUE(m.looked.at("cab-1"));
  EXPECT_TRUE(m.lookups().empty());
  // A yard that has no such bead is not asked again; one it could not be asked is.
  Failure gone;
  gone.kind = Failure::Case::Refused;
  Failure down;
  std::vector<std::pair<std::string, std::variant<std::string, Failure>>> answers;
  for (const std::string& n : names) answers.push_back({n, n == "cab-77" ? std::variant<std::string, Failure>(gone)
                                                                           : std::variant<std::string, Failure>(down)});
  m.beads_looked(names, answers);
  EXPECT_FALSE(m.looked.at("cab-77"));
  EXPECT_TRUE(m.looking.empty() || m.looking.count("far-9"));
  Effects again = m.lookups();
  if (names.size() > 1) {
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(std::count(again[0].as<Effect::Beads>()->names.begin(), again[0].as<Effect::Beads>()->names.end(),
                         "cab-77"),
              0);
  }
  // A held yard looks nothing up.
  m.aside = true;
  m.looking.clear();
  m.looked.clear();
  EXPECT_TRUE(m.lookups().empty());
}

TEST(Link, ReReadsTheConversationsWithThatYard) {
  Model m = talking_to("cy");
  m.read_in = {"bo@far", "al@far", "cy@near", "far"};
  m.add("bo@far", letter(10, "bo@far", "me"), false);
  m.older.insert("bo@far");
  m.add("al@far", letter(20, "al@far", "me"), false);
  EXPECT_EQ(m.link("far"), (Effects{Effect::Conversation{0, "al@far"}, Effect::Conversation{9, "bo@far"}}));
  EXPECT_TRUE(m.link("").empty());
}

TEST(Images, NotesOfBeadsAndUnfoldedCards) {
  Model m = talking_to("cy");
  api::BlobRef png;
  png.hash = "p";
  png.type = "image/png";
  api::BeadNote note;
  note.files = {png};
  api::Bead bead;
  bead.id = "cab-1";
  bead.notes = {note};
  m.beads["cab-1"] = bead;
  m.selected = Selected{Selected::Bead{"cab-1"}};
  EXPECT_EQ(m.images(), (std::vector<std::string>{"p"}));
  m.selected = Selected{Selected::Decided{"cab-1", 2}};
  EXPECT_TRUE(m.images().empty());
  m.expanded.insert({"cab-1", 2});
  EXPECT_EQ(m.images(), (std::vector<std::string>{"p"}));
  m.selected = Selected{Selected::Decision{"cab-1"}};
  EXPECT_EQ(m.images(), (std::vector<std::string>{"p"}));
  m.selected = Selected{Selected::Decision{"cab-2"}};
  EXPECT_TRUE(m.images().empty());
}

}  // namespace
}  // namespace model
