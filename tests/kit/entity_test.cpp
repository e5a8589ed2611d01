#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/driver.h"

namespace {

struct Counter {
  int n = 0;
};
struct Changed {
  int to;
};
struct Look {
  int v;
};

TEST(Entities, ObserversRunAfterTheOutermostUpdateNeverInside) {
  kit::Driver d;
  auto& app = d.app();
  auto c = app.make_value(Counter{});
  std::vector<std::string> log;
  auto sub = app.observe(c, [&] { log.push_back("observed " + std::to_string(c.read().n)); });
  c.update([&](Counter& v, kit::Context<Counter>& cx) {
    v.n = 1;
    cx.notify();
    log.push_back("inside");
    v.n = 2;
    cx.notify();  // two notices in one update: one observer call
  });
  EXPECT_EQ(log, (std::vector<std::string>{"inside", "observed 2"}));
}

TEST(Entities, EventsReachSubscribersInOrderAndADroppedSubscriptionHearsNothing) {
  kit::Driver d;
  auto& app = d.app();
  auto c = app.make_value(Counter{});
  std::vector<int> got, dropped;
  auto keep = app.subscribe<Changed>(c, [&](const Changed& e) { got.push_back(e.to); });
  auto gone = app.subscribe<Changed>(c, [&](const Changed& e) { dropped.push_back(e.to); });
  c.update([](Counter&, kit::Context<Counter>& cx) {
    cx.emit(Changed{1});
    cx.emit(Changed{2});
  });
  gone.reset();
  c.update([](Counter&, kit::Context<Counter>& cx) { cx.emit(Changed{3}); });
  EXPECT_EQ(got, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(dropped, (std::vector<int>{1, 2}));
}

TEST(Entities, AnObserverThatUpdatesTheObservedEntityDoesNotRecurse) {
  kit::Driver d;
  auto& app = d.app();
  auto a = app.make_value(Counter{});
  auto b = app.make<Counter>([&](kit::Context<Counter>& cx) {
    cx.observe(a, [a](Counter& me, kit::Context<Counter>&) {
      ++me.n;
      // Updating the observed entity from its observer: allowed, and queued after.
      a.update([](Counter& v, kit::Context<Counter>& cx) {
        if (v.n < 3) {
          ++v.n;
          cx.notify();
        }
      });
    }).detach();
    return Counter{};
  });
  a.update([](Counter& v, kit::Context<Counter>& cx) {
    v.n = 1;
    cx.notify();
  });
  EXPECT_EQ(a.read().n, 3);
  EXPECT_EQ(b.read().n, 3);  // once per notice: 1 -> 2 -> 3, then no further notice
}

TEST(Entities, WeakHandlesFailOnceTheEntityOrTheApplicationIsGone) {
  auto d = std::make_unique<kit::Driver>();
  auto c = d->app().make_value(Counter{5});
  auto w = c.downgrade();
  ASSERT_TRUE(w.upgrade());
  EXPECT_EQ(w.upgrade()->read().n, 5);
  auto other = d->app().make_value(Counter{7});
  auto w2 = other.downgrade();
  other = {};
  EXPECT_FALSE(w2.upgrade());
  EXPECT_FALSE(w2.update([](Counter&, kit::Context<Counter>&) {}));
  // c is still held, but the application is gone.
  d.reset();
  EXPECT_FALSE(w.upgrade());
}

TEST(Entities, DeferRunsAfterTheUpdateAndInOrder) {
  kit::Driver d;
  auto& app = d.app();
  auto c = app.make_value(Counter{});
  std::vector<std::string> log;
  c.update([&](Counter&, kit::Context<Counter>& cx) {
    cx.defer([&] { log.push_back("first"); });
    cx.defer_update([&](Counter& v, kit::Context<Counter>&) {
      v.n = 9;
      log.push_back("second");
    });
    log.push_back("update");
  });
  EXPECT_EQ(log, (std::vector<std::string>{"update", "first", "second"}));
  EXPECT_EQ(c.read().n, 9);
}

TEST(Entities, UpdatingAnotherEntityInsideAnUpdateIsAllowed) {
  kit::Driver d;
  auto a = d.app().make_value(Counter{});
  auto b = d.app().make_value(Counter{});
  a.update([&](Counter& va, kit::Context<Counter>&) {
    b.update([&](Counter& vb, kit::Context<Counter>&) { vb.n = 2; });
    va.n = 1;
  });
  EXPECT_EQ(a.read().n + b.read().n, 3);
}

#ifndef NDEBUG
TEST(EntitiesDeathTest, ReenteringTheSameEntityIsCaught) {
  EXPECT_DEATH(
      {
        kit::Driver d;
        auto a = d.app().make_value(Counter{});
        a.update([&](Counter&, kit::Context<Counter>&) { a.update([](Counter&, kit::Context<Counter>&) {}); });
      },
      "inside its own update");
}
#endif

TEST(Entities, GlobalsRedrawAndTellTheirObservers) {
  kit::Driver d;
  auto& app = d.app();
  EXPECT_EQ(app.global<Look>(), nullptr);
  int told = 0;
  auto sub = app.observe_global<Look>([&] { ++told; });
  app.set_global(Look{2});
  ASSERT_NE(app.global<Look>(), nullptr);
  EXPECT_EQ(app.global<Look>()->v, 2);
  EXPECT_EQ(told, 1);
}

}  // namespace
