// The letters a model keeps of conversations nothing shows are cut back to a few pages;
// what was cut is read again from the yard, and the counts of unread mail never change.
#include <gtest/gtest.h>

#include <algorithm>

#include "support.h"

namespace model {
namespace {

using test::event;
using test::letter;
using V = json::Value;

// The yard's side of one window's mail: every letter, and the answers to the model's reads
// (pages of 50 before a letter, what came after one, and acknowledging), given until it
// asks for none.
struct Yard {
  std::vector<api::Letter> all;

  // A letter from `from` to "me", unread, as an event and in the yard's mail.
  api::Event letter_from(const std::string& from) {
    const std::uint64_t seq = all.empty() ? 10 : all.back().seq + 1;
    all.push_back(letter(seq, from, "me", "a word about cab-" + std::to_string(seq % 7)));
    return event(seq, "mail", from, V::object({{"to", "me"}, {"to_user", true}, {"text", all.back().text}}));
  }

  std::vector<api::Letter> of(const std::string& party) const {
    std::vector<api::Letter> out;
    for (const api::Letter& l : all)
      if (l.from == party) out.push_back(l);
    return out;
  }

  void answer(Model& m, Effects effects) const {
    while (!effects.empty()) {
      Effects next;
      auto more = [&](Effects e) { next.insert(next.end(), e.begin(), e.end()); };
      for (const Effect& e : effects) {
        if (const auto* p = e.as<Effect::ConversationPage>()) {
          std::vector<api::Letter> list = of(p->party);
          auto end = p->before == 0 ? list.end()
                                    : std::lower_bound(list.begin(), list.end(), p->before,
                                                       [](const api::Letter& l, std::uint64_t s) { return l.seq < s; });
          auto from = end - std::min<std::ptrdiff_t>(50, end - list.begin());
          more(m.page(p->party, p->before, {from, end}, from != list.begin()));
        } else if (const auto* a = e.as<Effect::AckInbox>()) {
          // The yard marks them read and says so in its stream.
          more(m.event(event(all.empty() ? 1 : all.back().seq, "mail_read", "yard",
                             V::object({{"reader", "me"}, {"through", a->through}}))));
        } else if (const auto* c = e.as<Effect::Conversation>()) {
          std::vector<api::Letter> list = of(c->party);
          std::erase_if(list, [&](const api::Letter& l) { return l.seq <= c->after; });
          more(m.conversation(c->party, std::move(list)));
        }
      }
      effects = std::move(next);
    }
  }

  // Scrolls the shown conversation up to its first letter, a page at a time.
  void scroll_to_top(Model& m) const {
    for (int pages = 0; m.top() == 1 && pages < 1000; ++pages) answer(m, m.older_mail());
  }
};

std::vector<std::uint64_t> seqs(const std::vector<const api::Letter*>& list) {
  std::vector<std::uint64_t> out;
  for (const auto* l : list) out.push_back(l->seq);
  return out;
}

std::vector<std::uint64_t> seqs(const std::vector<api::Letter>& list) {
  std::vector<std::uint64_t> out;
  for (const auto& l : list) out.push_back(l.seq);
  return out;
}

std::uint64_t unread_of(const Model& m, const std::string& name) {
  for (const Row& r : m.rows())
    if (r.name == name) return r.unread;
  return 0;
}

const Selected cy{Selected::Conversation{"cy"}};
const Selected ann{Selected::Conversation{"ann"}};

TEST(KeptMail, ConversationsLeftAreCutBackAndReadAgainWhole) {
  struct Case {
    const char* name;
    bool held;         // the whole yard is held, rather than another conversation shown
    int read_before;   // letters of "cy" read while it was shown
    int while_away;    // letters of "cy" arriving while it is not shown
  };
  const Case cases[] = {
      // A conversation left is cut when its next letter comes: one left quiet keeps the
      // reading place it was left at.
      {"read letters cut when one more comes while another is shown", false, 400, 1},
      {"read letters cut while the yard is held, then scrolled back", true, 400, 0},
      {"unread letters arriving while another conversation is shown", false, 30, 450},
      {"unread letters arriving while the yard is held", true, 30, 450},
      {"a few unread letters after many read ones, held", true, 350, 120},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Yard yard;
    Model m = Model::of(test::yard_state(), {});
    yard.answer(m, m.back_to(Mode::Chat, cy, {}));
    for (int i = 0; i < c.read_before; ++i) yard.answer(m, m.event(yard.letter_from("cy")));
    ASSERT_EQ(m.mail.at("cy").size(), static_cast<std::size_t>(c.read_before));
    EXPECT_TRUE(m.waiting.empty());

    if (c.held) {
      m.hold();
    } else {
      yard.answer(m, m.back_to(Mode::Chat, ann, {}));
    }
    for (int i = 0; i < c.while_away; ++i) yard.answer(m, m.event(yard.letter_from("cy")));
    // Only a few pages are kept, and every unread letter is still counted.
    EXPECT_LE(m.mail.at("cy").size(), 2 * Model::unshown_letters);
    EXPECT_EQ(m.waiting.size(), static_cast<std::size_t>(c.while_away));
    EXPECT_EQ(unread_of(m, "cy"), static_cast<std::uint64_t>(c.while_away));

    // Shown again, it reads back to its first unread letter by itself, and all of them are
    // seen and acknowledged at once.
    Effects back = m.back_to(Mode::Chat, cy, {});
    yard.answer(m, back);
    const std::vector<std::uint64_t> all = seqs(yard.of("cy"));
    const std::vector<std::uint64_t> shown = seqs(m.letters(m.selected));
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), all.back());
    if (c.while_away > 0) {
      EXPECT_LE(shown.front(), all[static_cast<std::size_t>(c.read_before)]);
      EXPECT_TRUE(m.unseen().empty());
      EXPECT_EQ(unread_of(m, "cy"), 0u);
    }
    // Scrolled up, it reads the very letters it cut, in order and once each.
    yard.scroll_to_top(m);
    EXPECT_EQ(m.top(), 2);
    EXPECT_EQ(seqs(m.letters(m.selected)), all);
  }
}

TEST(KeptMail, TheShownThreadIsCutOnlyWhileItFollowsItsNewest) {
  Yard yard;
  Model m = Model::of(test::yard_state(), {});
  yard.answer(m, m.back_to(Mode::Chat, cy, {}));
  for (int i = 0; i < 600; ++i) {
    yard.answer(m, m.event(yard.letter_from("cy")));
    yard.answer(m, m.event(yard.letter_from("ann")));
  }
  // Read in place, the thread shown keeps every letter; the one not shown keeps a few
  // pages, and its letters wait unread, counted one by one.
  EXPECT_EQ(seqs(m.mail.at("cy")), seqs(yard.of("cy")));
  EXPECT_EQ(m.mail.at("ann").back().seq, yard.of("ann").back().seq);
  EXPECT_LE(m.mail.at("ann").size(), 2 * Model::unshown_letters);
  // (Letters seen behind an unseen one wait for the yard to be told they were read.)
  EXPECT_EQ(std::count_if(m.waiting.begin(), m.waiting.end(), [](const auto& w) { return !w.second.seen; }), 600);
  EXPECT_EQ(m.waiting.size(), 1199u);
  EXPECT_EQ(unread_of(m, "ann"), 600u);
  EXPECT_EQ(m.yard_unread(), 0u);

  // Following its newest, it keeps taking every new letter and lets go of those far above.
  m.follows_newest = true;
  for (int i = 0; i < 500; ++i) yard.answer(m, m.event(yard.letter_from("cy")));
  const std::vector<std::uint64_t> all = seqs(yard.of("cy"));
  EXPECT_LE(m.mail.at("cy").size(), 2 * Model::followed_letters);
  EXPECT_EQ(seqs(m.letters(m.selected)).back(), all.back());
  EXPECT_EQ(m.top(), 1);
  yard.scroll_to_top(m);
  EXPECT_EQ(seqs(m.letters(m.selected)), all);
}

TEST(KeptMail, APageOnItsWayIsNotCutBefore) {
  // An older page asked for lands before the oldest letter kept when it was asked; cutting
  // in between would leave a hole in the thread.
  Yard yard;
  Model m = Model::of(test::yard_state(), {});
  for (int i = 0; i < 300; ++i) yard.letter_from("cy");
  yard.answer(m, m.back_to(Mode::Chat, cy, {}));
  for (int i = 0; i < 250; ++i) yard.answer(m, m.event(yard.letter_from("cy")));
  Effects page = m.older_mail();
  ASSERT_EQ(page.size(), 1u);
  m.hold();
  for (int i = 0; i < 250; ++i) m.event(yard.letter_from("cy"));
  yard.answer(m, page);
  m.back_to(Mode::Chat, cy, {});
  yard.scroll_to_top(m);
  EXPECT_EQ(seqs(m.letters(m.selected)), seqs(yard.of("cy")));
}

}  // namespace
}  // namespace model
