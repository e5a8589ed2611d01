// The model of the sample yard end to end: its full read, the reads it then asks for answered
// from the sample, a recorded stream of events, and what the window would draw and tell.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

#include "model/grants.h"
#include "support.h"
#include "support/sample.h"

namespace model {
namespace {

const FixedZone utc{std::chrono::seconds(0)};

// Answers the model's requests from the sample's records, as the effects runner would.
struct SampleRunner {
  support::SampleRecords r;
  std::uint64_t head = 0;
  std::size_t answered = 0;

  void run(Model& m, Effects effects) {
    std::deque<Effect> queue(effects.begin(), effects.end());
    while (!queue.empty()) {
      ASSERT_LT(++answered, 10000u) << "the model keeps asking";
      Effect e = std::move(queue.front());
      queue.pop_front();
      Effects more = answer(m, e);
      queue.insert(queue.end(), more.begin(), more.end());
    }
  }

  std::vector<api::Letter> letters_of(const std::string& party) const {
    auto it = r.conversations.find(party);
    return it == r.conversations.end() ? std::vector<api::Letter>{} : it->second;
  }

  Effects answer(Model& m, const Effect& e) {
    if (const auto* c = e.as<Effect::Conversation>()) {
      std::vector<api::Letter> out;
      for (const api::Letter& l : letters_of(c->party))
        if (l.seq > c->after) out.push_back(l);
      return m.conversation(c->party, out);
    }
    if (const auto* p = e.as<Effect::ConversationPage>()) {
      std::vector<api::Letter> all = letters_of(p->party), before;
      for (const api::Letter& l : all)
        if (p->before == 0 || l.seq < p->before) before.push_back(l);
      std::sort(before.begin(), before.end(), [](const auto& a, const auto& b) { return a.seq < b.seq; });
      bool more = before.size() > 50;
      if (more) before.erase(before.begin(), before.end() - 50);
      return m.page(p->party, p->before, before, more);
    }
    if (e.as<Effect::Crew>()) return m.listed(head, r.crew);
    if (e.as<Effect::Users>()) return m.on_users(r.users);
    if (e.as<Effect::Peers>()) return m.linked(r.peers);
    if (e.as<Effect::Notifications>()) return m.on_notifications(r.notifications.notifications);
    if (e.as<Effect::Asks>()) return m.asks(r.asks);
    if (e.as<Effect::Arrivals>()) {
      m.on_arrivals(r.arrivals);
      return {};
    }
    if (e.as<Effect::Flows>()) return m.on_flows(r.flows);
    if (e.as<Effect::Grants>()) {
      m.on_grants(r.grants);
      return {};
    }
    if (e.as<Effect::Teammates>()) {
      m.on_teammates(r.teammates);
      return {};
    }
    if (e.as<Effect::Telemetry>()) {
      m.telemetry = r.telemetry;
      return {};
    }
    if (const auto* a = e.as<Effect::AckInbox>()) {
      m.acked(a->through);
      return {};
    }
    if (const auto* t = e.as<Effect::TimetableNews>()) {
      m.timetable_seeded({}, t->through);
      return {};
    }
    if (const auto* b = e.as<Effect::Bead>()) {
      for (const api::Bead& bead : r.beads)
        if (bead.id == b->name) m.beads[b->name] = bead;
      return {};
    }
    if (const auto* b = e.as<Effect::Beads>()) {
      std::vector<std::pair<std::string, std::variant<std::string, Failure>>> results;
      for (const std::string& name : b->names) {
        auto it = std::find_if(r.beads.begin(), r.beads.end(), [&](const api::Bead& x) { return x.id == name; });
        Failure none;
        none.kind = Failure::Case::Refused;
        none.message = "no such bead";
        if (it != r.beads.end()) {
          results.push_back({name, it->id});
        } else {
          results.push_back({name, none});
        }
      }
      m.beads_looked(b->names, std::move(results));
      return {};
    }
    if (const auto* d = e.as<Effect::DeliveryFiles>()) {
      std::vector<DeliveryResult> results;
      for (std::uint64_t s : d->seqs) results.push_back({s, std::vector<api::BlobRef>{}});
      m.delivery_files(d->seqs, std::move(results));
      return {};
    }
    return {};
  }
};

State state_of(const support::SampleYard& y, const support::SampleRecords& r) {
  return test::sample_state(r, y.operator_name, y.head);
}

class SampleYardModel : public ::testing::Test {
 protected:
  void SetUp() override {
    yard = support::sample_yard(false);
    auto records = yard.records();
    ASSERT_TRUE(records.ok()) << records.error();
    runner.r = *records;
    runner.head = yard.head;
  }
  support::SampleYard yard;
  SampleRunner runner;
};

TEST_F(SampleYardModel, FullReadThenStream) {
  ASSERT_FALSE(runner.r.conversations.empty());
  const std::string party = runner.r.conversations.begin()->first;
  auto [m, first] = Model::new_returning(state_of(yard, runner.r), Mode::Chat,
                                         Selected{Selected::Conversation{party}}, {});
  runner.run(m, first);
  EXPECT_EQ(m.selected, Selected{Selected::Conversation{party}});
  EXPECT_TRUE(m.read_in.count(party));

  // The shown conversation reads back to its first letter when older pages are asked.
  for (int i = 0; i < 20 && m.older.count(party); ++i) runner.run(m, m.older_mail());
  EXPECT_FALSE(m.older.count(party));
  auto entries = m.entries(*parse_time("2026-12-28T12:00:00Z"), utc);
  EXPECT_EQ(entries.size(), runner.letters_of(party).size());
  ASSERT_FALSE(entries.empty());
  EXPECT_TRUE(entries.front().head);
  EXPECT_TRUE(entries.front().day.has_value());
  for (const Entry& e : entries) {
    for (const auto& span : e.refs) {
      if (const auto* bead = std::get_if<sel::RefTarget::Bead>(&span.target.value)) {
        EXPECT_TRUE(m.known_beads().count(bead->name)) << bead->name;
      }
    }
  }

  // Every row of the chat list is a party the sample knows.
  auto rows = m.rows();
  EXPECT_EQ(rows.size(), m.conversation_names().size());
  EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [](const Row& r) { return r.selected; }));
  EXPECT_EQ(m.decisions_count(), Model::decision_beads(runner.r.asks.open).size());

  // The recorded stream, then new mail to the operator from a crew member.
  m.news.clear();
  for (const api::Event& e : runner.r.events) runner.run(m, m.event(e));
  EXPECT_EQ(m.head, yard.head);
  const std::string writer = runner.r.crew.front().name;
  std::uint64_t seq = yard.head;
  for (const auto& [p, letters] : runner.r.conversations)
    for (const api::Letter& l : letters) seq = std::max(seq, l.seq);
  ++seq;
  api::Event mail = test::event(seq, "mail", writer,
                                json::Value::object({{"to", yard.operator_name}, {"to_user", true}, {"text", "done"}}));
  runner.run(m, m.event(mail));
  ASSERT_EQ(m.news.size(), 1u);
  EXPECT_EQ(m.news[0].kind, Kind::Mail);
  EXPECT_EQ(m.news[0].row, Selected{Selected::Conversation{writer}});
  EXPECT_TRUE(m.waiting.count(seq));

  // Reading that conversation marks the letter seen; an older unseen letter of another
  // conversation holds its acknowledgement back until that one is read too.
  runner.run(m, m.select(Selected{Selected::Conversation{writer}}));
  ASSERT_TRUE(m.waiting.count(seq));
  EXPECT_TRUE(m.waiting.at(seq).seen);
  for (int i = 0; i < 20 && !m.waiting.empty(); ++i) {
    auto row = m.row_of(m.waiting.begin()->second.from.name());
    runner.run(m, m.select(row ? Selected{Selected::Conversation{*row}} : Selected{Selected::Yard{}}));
    for (int j = 0; j < 20; ++j) {
      Effects back = m.read_back();
      if (back.empty()) break;
      runner.run(m, back);
    }
  }
  EXPECT_TRUE(m.waiting.empty());
  EXPECT_GE(m.acked_through, seq);

  // A later full read rebuilds the model in the same place.
  auto [n, again] = m.resumed(state_of(yard, runner.r), Mode::Chat);
  runner.run(n, again);
  ASSERT_TRUE(n.selected.has_value());
  EXPECT_EQ(n.selected, m.selected);
  EXPECT_EQ(n.reads.base, m.reads.next);
}

TEST_F(SampleYardModel, DecisionsAndTheDecidedHistory) {
  auto [m, first] = Model::new_returning(state_of(yard, runner.r), Mode::Decisions, std::nullopt, {.show_decided = true});
  runner.run(m, first);
  ASSERT_FALSE(runner.r.asks.open.empty());
  EXPECT_EQ(m.selected, Selected{Selected::Decision{runner.r.asks.open.front().bead}});
  EXPECT_TRUE(m.beads.count(runner.r.asks.open.front().bead));
  auto groups = m.decided_groups(*parse_time("2026-12-28T12:00:00Z"), utc);
  std::size_t listed = 0;
  for (const DecidedGroup& g : groups)
    for (const DecidedEntry& e : g.entries)
      listed += e.as<DecidedEntry::Fold>() ? e.as<DecidedEntry::Fold>()->rows.size() : 1;
  EXPECT_EQ(listed, runner.r.asks.decided.size());
  EXPECT_EQ(m.decided_chip_counts()[0].second, runner.r.asks.decided.size());
  for (const api::DecidedAsk& d : runner.r.asks.decided) EXPECT_TRUE(m.decided_detail(d.bead, d.ask, utc)) << d.bead;
  EXPECT_FALSE(grant_summary(m.grants).empty());
}

}  // namespace
}  // namespace model
