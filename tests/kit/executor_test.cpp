#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "kit/channel.h"
#include "kit/driver.h"

using namespace std::chrono_literals;

namespace {

kit::Async<int> add_later(kit::App& app, int a, int b) {
  co_await app.timer(10ms);
  co_return a + b;
}

kit::Async<void> record(kit::App& app, std::vector<std::string>& log) {
  log.push_back("start");
  int v = co_await add_later(app, 2, 3);
  log.push_back("sum " + std::to_string(v));
  int w = co_await app.background().run([] { return 40 + 2; });
  log.push_back("background " + std::to_string(w));
}

TEST(Executors, TasksStartOnTheNextTurnAndFollowVirtualTime) {
  kit::Driver d;
  std::vector<std::string> log;
  auto t = d.app().spawn(record(d.app(), log));
  EXPECT_TRUE(log.empty());  // nothing runs inside spawn
  d.run_until_parked();
  EXPECT_EQ(log, (std::vector<std::string>{"start"}));
  d.advance(9ms);
  EXPECT_EQ(log.size(), 1u);
  d.advance(1ms);
  EXPECT_EQ(log, (std::vector<std::string>{"start", "sum 5", "background 42"}));
  EXPECT_TRUE(t.ready());
}

kit::Async<void> tick(kit::App& app, int& n) {
  for (;;) {
    co_await app.timer(1ms);
    ++n;
  }
}

TEST(Executors, DroppingATaskCancelsIt) {
  kit::Driver d;
  int n = 0;
  auto t = d.app().spawn(tick(d.app(), n));
  d.advance(3ms);
  EXPECT_EQ(n, 3);
  t = {};
  d.advance(5ms);
  EXPECT_EQ(n, 3);
}

struct Holder {
  kit::Task<void> task;
  bool destroyed_after_step = false;
};

kit::Async<void> drop_self(kit::App& app, std::shared_ptr<Holder> h, std::shared_ptr<int> alive) {
  co_await app.timer(1ms);
  h->task = {};  // drops this very task while it runs
  // The frame (and `alive`) must outlive the rest of this step.
  *alive += 1;
  co_await app.timer(1ms);
  *alive += 100;  // never reached
}

TEST(Executors, ATaskMayDropItselfFromInsideItsStep) {
  kit::Driver d;
  auto h = std::make_shared<Holder>();
  auto alive = std::make_shared<int>(0);
  std::weak_ptr<int> watch = alive;
  h->task = d.app().spawn(drop_self(d.app(), h, alive));
  alive.reset();
  d.advance(5ms);
  EXPECT_TRUE(watch.expired());  // the frame was destroyed after its step
}

kit::Async<void> detached_work(kit::App& app, int& n) {
  co_await app.timer(1ms);
  n = 7;
}

TEST(Executors, DetachedTasksRunToTheirEnd) {
  kit::Driver d;
  int n = 0;
  d.app().spawn(detached_work(d.app(), n)).detach();
  d.advance(1ms);
  EXPECT_EQ(n, 7);
}

kit::Async<void> drain(kit::Receiver<int> rx, std::vector<int>& got, bool& ended) {
  while (auto v = co_await rx.recv()) got.push_back(*v);
  ended = true;
}

TEST(Channels, ValuesFromManyThreadsArriveAndTheTaskEndsWhenEverySenderIsGone) {
  kit::Driver d;
  auto [tx, rx] = kit::channel<int>();
  std::vector<int> got;
  bool ended = false;
  auto t = d.app().spawn(drain(std::move(rx), got, ended));
  std::vector<std::thread> threads;
  for (int k = 0; k < 4; ++k) {
    threads.emplace_back([tx = tx, k] {
      for (int i = 0; i < 100; ++i) tx.send(k * 1000 + i);
    });
  }
  for (auto& th : threads) th.join();
  d.run_until_parked();
  EXPECT_EQ(got.size(), 400u);
  EXPECT_FALSE(ended);  // the first sender is still here
  // Each sender's values keep their order.
  for (int k = 0; k < 4; ++k) {
    int last = -1;
    for (int v : got)
      if (v / 1000 == k) {
        EXPECT_GT(v, last);
        last = v;
      }
  }
  tx.close();
  d.run_until_parked();
  EXPECT_TRUE(ended);
}

TEST(Channels, BoundedToOnePlaceRefusesWhileFullAndSendersSeeAGoneReceiver) {
  kit::Driver d;
  auto [tx, rx] = kit::bounded<std::string>();
  EXPECT_TRUE(tx.send("a"));
  EXPECT_FALSE(tx.send("b"));
  EXPECT_EQ(rx.try_recv(), "a");
  EXPECT_TRUE(tx.send("c"));
  { auto gone = std::move(rx); }
  EXPECT_FALSE(tx.receiver_alive());
  EXPECT_FALSE(tx.send("d"));
}

kit::Async<void> blocking(kit::App& app, std::atomic<int>& running, std::atomic<int>& peak, int& done) {
  co_await app.background().run([&] {
    int now = ++running;
    int p = peak.load();
    while (now > p && !peak.compare_exchange_weak(p, now)) {
    }
    // Wait until all eight calls block at once: none may queue behind another.
    while (peak.load() < 8) std::this_thread::yield();
    --running;
  });
  ++done;
}

TEST(Executors, ManyBlockingCallsRunAtOnce) {
  kit::Driver d;
  std::atomic<int> running{0}, peak{0};
  int done = 0;
  std::vector<kit::Task<void>> tasks;
  for (int i = 0; i < 8; ++i) tasks.push_back(d.app().spawn(blocking(d.app(), running, peak, done)));
  d.run_until_parked();
  EXPECT_EQ(done, 8);
  EXPECT_EQ(peak.load(), 8);
}

kit::Async<int> value_after(kit::App& app) {
  co_await app.timer(2ms);
  co_return 11;
}

kit::Async<void> await_task(kit::Task<int>& t, int& out) { out = co_await t; }

TEST(Executors, ATaskCanBeAwaitedByAnother) {
  kit::Driver d;
  auto inner = d.app().spawn(value_after(d.app()));
  int out = 0;
  auto outer = d.app().spawn(await_task(inner, out));
  d.advance(2ms);
  EXPECT_EQ(out, 11);
}

TEST(Executors, OneShotCallbacksCanBeCancelled) {
  kit::Driver d;
  int fired = 0;
  auto keep = d.app().after(5ms, [&] { ++fired; });
  auto drop = d.app().after(5ms, [&] { fired += 10; });
  drop.reset();
  d.advance(4ms);
  EXPECT_EQ(fired, 0);
  d.advance(1ms);
  EXPECT_EQ(fired, 1);
}

}  // namespace

namespace {

kit::Async<void> uses_its_frame(kit::App& app, std::atomic<bool>& go, std::atomic<bool>& finished) {
  std::string local = "kept while the job runs";
  co_await app.background().run([&] {
    while (!go.load()) std::this_thread::yield();
    local += ".";  // the frame must still be there
    finished = true;
  });
}

TEST(Executors, ATaskDroppedDuringABackgroundCallKeepsItsFrameUntilTheCallEnds) {
  kit::Driver d;
  std::atomic<bool> go{false}, finished{false};
  auto t = d.app().spawn(uses_its_frame(d.app(), go, finished));
  // Start it, so the job is on its way, then drop the task.
  d.app().run_foreground();
  t = {};
  go = true;
  d.run_until_parked();
  EXPECT_TRUE(finished);
}

TEST(Executors, OnceEveryThreadIsBusyAtMostTheBoundWaitsAndASenderWaitsForRoom) {
  kit::Background pool({}, 1, 1);
  std::mutex m;
  std::condition_variable cv;
  bool open = false;
  std::atomic<int> done{0};
  pool.execute([&] {
    std::unique_lock lock(m);
    cv.wait(lock, [&] { return open; });
    ++done;
  });
  pool.execute([&] { ++done; });
  int done_when_sent = -1;
  std::thread sender([&] {
    // The one thread is held and one job waits: this send waits until the held job ended.
    pool.execute([&] { ++done; });
    done_when_sent = done.load();
  });
  {
    std::lock_guard lock(m);
    open = true;
  }
  cv.notify_all();
  sender.join();
  EXPECT_GE(done_when_sent, 1);
  while (pool.in_flight() > 0) std::this_thread::yield();
  EXPECT_EQ(done.load(), 3);
}

}  // namespace
