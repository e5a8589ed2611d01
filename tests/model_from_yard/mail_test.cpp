#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>

#include "model/shown_letters.h"
#include "support.h"

namespace model {
namespace {

using test::letter;

// "ann" is a person of the yard; two aliases at linked yards fold into her conversation.
Model with_aliases() {
  State s = test::yard_state();
  Model m = Model::of(std::move(s), {});
  m.trusted["ann@far"] = "ann";
  m.trusted["ann@near"] = "ann";
  m.selected = Selected{Selected::Conversation{"ann"}};
  return m;
}

std::vector<std::uint64_t> seqs(const std::vector<const api::Letter*>& list) {
  std::vector<std::uint64_t> out;
  for (const auto* l : list) out.push_back(l->seq);
  return out;
}

TEST(MailKeeping, MergesLettersOfEqualSequence) {
  Model m = with_aliases();
  api::Letter first = letter(5, "ann", "me");
  first.reactions = {{"cy", "x"}};
  first.delivery = "delivered";
  m.add("ann", first, true);
  api::Letter again = letter(5, "ann", "me", "changed");
  again.read = true;
  again.reactions = {{"bo", "y"}};
  again.delivery = "queued";
  m.add("ann", again, false);
  ASSERT_EQ(m.mail["ann"].size(), 1u);
  EXPECT_TRUE(m.mail["ann"][0].read);
  EXPECT_EQ(m.mail["ann"][0].text, "hi");
  EXPECT_EQ(m.mail["ann"][0].reactions, first.reactions);
  EXPECT_EQ(m.mail["ann"][0].delivery, "delivered");
  again.delivery = "";
  m.add("ann", again, true);
  EXPECT_EQ(m.mail["ann"][0].reactions, again.reactions);
  EXPECT_EQ(m.mail["ann"][0].delivery, "delivered");
  again.delivery = "failed";
  m.add("ann", again, true);
  EXPECT_EQ(m.mail["ann"][0].delivery, "failed");
  m.add("ann", letter(2, "ann", "me"), false);
  m.add("ann", letter(9, "ann", "me"), false);
  EXPECT_EQ(m.mail["ann"].front().seq, 2u);
  EXPECT_EQ(m.mail["ann"].back().seq, 9u);
}

TEST(MailPaging, HorizonHidesWhatAPendingSourceMayStillHold) {
  Model m = with_aliases();
  for (std::uint64_t s : {10, 20, 50}) m.add("ann", letter(s, "ann", "me"), false);
  for (std::uint64_t s : {40, 60}) m.add("ann@far", letter(s, "ann@far", "me"), false);
  m.read_in = {"ann", "ann@far", "ann@near"};
  m.older = {"ann@far"};
  EXPECT_EQ(seqs(m.letters(m.selected)), (std::vector<std::uint64_t>{40, 50, 60}));

  // Only the source whose oldest letter stands at the horizon is paged, once.
  m.older = {"ann@far", "ann"};
  EXPECT_EQ(m.older_mail(), (Effects{Effect::ConversationPage{40, "ann@far"}}));
  EXPECT_TRUE(m.older_mail().empty());

  // The page arrives with nothing more behind it: the horizon falls to "ann"'s oldest.
  Effects after = m.page("ann@far", 40, {letter(30, "ann@far", "me")}, false);
  EXPECT_FALSE(m.paging.count("ann@far"));
  EXPECT_FALSE(m.older.count("ann@far"));
  EXPECT_EQ(seqs(m.letters(m.selected)), (std::vector<std::uint64_t>{10, 20, 30, 40, 50, 60}));
}

// The ends, counts and newest-first search answer what the gathered letters say, across
// the sources a conversation folds together, under a horizon, and for a selection with none.
TEST(ShownLetters, AnswerAsTheGatheredLettersDo) {
  Model m = with_aliases();
  for (std::uint64_t s : {10, 20, 50}) m.add("ann", letter(s, "ann", "me"), false);
  for (std::uint64_t s : {40, 60}) m.add("ann@far", letter(s, "ann@far", "me"), false);
  for (std::uint64_t s : {30, 55}) m.add("ann@near", letter(s, "me", "ann@near"), false);
  // Letters with files, one in each source, the later sources' older: they are merged.
  for (auto* kept : {&m.mail["ann"][2], &m.mail["ann@far"][0], &m.mail["ann@near"][0]})
    kept->files = {api::BlobRef{"h" + std::to_string(kept->seq), "image/png"}};
  struct Case {
    const char* name;
    std::function<void(Model&)> set;
  };
  const std::vector<Case> cases = {
      {"three sources", [](Model&) {}},
      {"under a horizon", [](Model& m) { m.older = {"ann@far"}; }},
      {"one source", [](Model& m) { m.trusted.clear(); }},
      {"a party with no letters", [](Model& m) { m.selected = Selected{Selected::Conversation{"bo"}}; }},
      {"nothing selected", [](Model& m) { m.selected.reset(); }},
  };
  for (const Case& c : cases) {
    Model at = m;
    c.set(at);
    const std::vector<const api::Letter*> all = at.letters(at.selected);
    const auto ends = letter_ends(at, at.selected);
    ASSERT_EQ(ends.has_value(), !all.empty()) << c.name;
    if (ends) {
      EXPECT_EQ(ends->first, all.front()) << c.name;
      EXPECT_EQ(ends->second, all.back()) << c.name;
    }
    EXPECT_EQ(letter_count(at, at.selected), all.size()) << c.name;
    for (std::uint64_t after : {0, 20, 45, 60}) {
      const auto later = std::count_if(all.begin(), all.end(), [&](const api::Letter* l) { return l->seq > after; });
      EXPECT_EQ(letters_after(at, at.selected, after), static_cast<std::size_t>(later)) << c.name << " after " << after;
    }
    std::vector<const api::Letter*> with_files;
    std::copy_if(all.begin(), all.end(), std::back_inserter(with_files),
                 [](const api::Letter* l) { return !l->files.empty(); });
    EXPECT_EQ(letters_where(at, at.selected, [](const api::Letter& l) { return !l.files.empty(); }), with_files)
        << c.name;
    for (const std::string& from : {std::string("ann"), std::string("me"), std::string("nobody")}) {
      auto newest = std::find_if(all.rbegin(), all.rend(), [&](const api::Letter* l) { return l->from == from; });
      const api::Letter* found = last_letter(at, at.selected, [&](const api::Letter& l) { return l.from == from; });
      EXPECT_EQ(found, newest == all.rend() ? nullptr : *newest) << c.name << " from " << from;
    }
  }
}

TEST(MailPaging, PagesAreDroppedOrStopWhenTheyBringNothing) {
  Model m = with_aliases();
  // A page before something, for a source never read in, is dropped.
  EXPECT_TRUE(m.page("ann", 30, {letter(5, "ann", "me")}, true).empty());
  EXPECT_FALSE(m.mail.count("ann") && !m.mail["ann"].empty());
  // The newest page is taken, and says more exists.
  m.page("ann", 0, {letter(40, "ann", "me")}, true);
  EXPECT_TRUE(m.read_in.count("ann"));
  EXPECT_TRUE(m.older.count("ann"));
  // An unread letter below the horizon makes the model read back.
  m.waiting[20] = Waiting{"ann", false};
  EXPECT_EQ(m.read_back(), (Effects{Effect::ConversationPage{40, "ann"}}));
  // The same page again brings no new letter: nothing further is asked.
  EXPECT_EQ(m.page("ann", 40, {letter(40, "ann", "me")}, true), Effects{});
}

TEST(MailReads, AfterSendingAndOnOpening) {
  Model m = with_aliases();
  m.read_in = {"ann"};
  m.add("ann", letter(7, "ann", "me"), false);
  EXPECT_EQ(m.sent("ann"), (Effects{Effect::Conversation{7, "ann"}, Effect::ConversationPage{0, "ann@far"},
                                    Effect::ConversationPage{0, "ann@near"}}));
  EXPECT_TRUE(m.reading());
  m.read_in = {"ann", "ann@far", "ann@near"};
  EXPECT_FALSE(m.reading());
  m.selected = Selected{Selected::Conversation{"cy"}};
  EXPECT_FALSE(m.reading());
}

TEST(MailReads, FirstReadMarksSeenAndAcknowledges) {
  State s = test::yard_state();
  s.letters = {letter(3, "cy", "me"), letter(4, "cy", "me")};
  Model m = Model::of(std::move(s), {});
  m.selected = Selected{Selected::Conversation{"cy"}};
  Effects e = m.conversation("cy", {letter(3, "cy", "me"), letter(4, "cy", "me")});
  EXPECT_TRUE(m.waiting.at(3).seen);
  EXPECT_TRUE(m.waiting.at(4).seen);
  EXPECT_EQ(e, (Effects{Effect::AckInbox{4}}));
}

}  // namespace
}  // namespace model
