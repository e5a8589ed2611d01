// Every ask of the sample yard, waiting or decided, draws its card once its bead is read.
#include "support/sample_server.h"
#include "window/ask/words.h"
#include "window_cards/cards.h"

namespace window::test {
namespace {

using S = model::Selected;

class Sample : public Cards {
 protected:
  std::unique_ptr<support::SampleServer> server;
  void SetUp() override {
    server = std::make_unique<support::SampleServer>(support::sample_yard(false));
    open(server->socket_path());
    ASSERT_TRUE(until([](const Cabwright& c) {
      return c.shown_yard().model.has_value() && !c.shown_yard().model->open_asks.empty();
    }));
    probe();
  }
  void TearDown() override {
    w = {};
    driver.reset();
    for (auto& t : threads) t.join();
    threads.clear();
    server.reset();
  }
  void show(const S& row, const std::string& bead) {
    act([&](Cabwright& c, Cabwright::Cx& cx) {
      c.shown_yard().model->show_decided = true;
      c.change(cx, [&](model::Model& m) { return m.select(row); });
    });
    ASSERT_TRUE(until([&](const Cabwright& c) { return c.shown_yard().model->beads.count(bead) > 0; })) << bead;
    redraw();
  }
};

TEST_F(Sample, EveryWaitingAndDecidedAskDrawsItsCard) {
  const auto open = st().shown_yard().model->open_asks;
  EXPECT_EQ(open.size(), 12u);
  for (const auto& a : open) {
    show(S::Decision{a.bead}, a.bead);
    EXPECT_TRUE(drawn(ask::element_id("card", a.bead, a.ask))) << a.bead << " " << a.ask;
    EXPECT_TRUE(drawn("keys hint card") || !st().shown_yard().model->current_for(a.bead)) << a.bead;
  }
  const auto decided = st().shown_yard().model->decided;
  EXPECT_FALSE(decided.empty());
  for (const auto& d : decided) {
    show(S::Decided{d.bead, d.ask}, d.bead);
    EXPECT_FALSE(has("It is gone from the decided.")) << d.bead << " " << d.ask;
    EXPECT_TRUE(drawn(ask::element_id("expand", d.bead, d.ask))) << d.bead << " " << d.ask;
  }
}

}  // namespace
}  // namespace window::test
