#include "kit/task.h"

#include <algorithm>
#include <thread>
#include <utility>

namespace kit {

Foreground::~Foreground() { drop_tasks(); }

void Foreground::post(std::function<void()> fn) {
  std::function<void()> wake;
  std::shared_ptr<Parker> parker;
  {
    std::lock_guard lock(m_);
    q_.push_back(std::move(fn));
    wake = wake_;
    parker = parker_;
  }
  if (wake) wake();
  if (parker) parker->signal();
}

bool Foreground::run_queued() {
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard lock(m_);
    batch.swap(q_);
  }
  for (auto& fn : batch) fn();
  return !batch.empty();
}

bool Foreground::idle() {
  std::lock_guard lock(m_);
  return q_.empty();
}

void Foreground::set_waker(std::function<void()> wake) {
  std::lock_guard lock(m_);
  wake_ = std::move(wake);
}

void Foreground::set_parker(std::shared_ptr<Parker> p) {
  std::lock_guard lock(m_);
  parker_ = std::move(p);
}

void Foreground::drop_tasks() {
  // Destroying a frame may drop further tasks; take them out first.
  while (!detached.empty()) {
    auto all = std::move(detached);
    detached.clear();
    for (auto& c : all) c->cancelled = true;
    all.clear();
  }
  std::deque<std::function<void()>> rest;
  {
    std::lock_guard lock(m_);
    rest.swap(q_);
  }
}

struct Background::Pool {
  std::mutex m;
  std::condition_variable cv;
  std::deque<std::function<void()>> jobs;
  std::size_t threads = 0;
  std::size_t idle = 0;
  std::condition_variable room;
  std::size_t max_threads = 256;
  std::size_t max_waiting = 4096;
  bool stop = false;
  std::atomic<std::size_t> in_flight{0};
  std::shared_ptr<Parker> parker;
  std::vector<std::thread> joinable;
  std::vector<std::thread::id> left;

  static constexpr std::size_t CORE = 4;

  void work(std::shared_ptr<Pool> self) {
    std::unique_lock lock(m);
    for (;;) {
      if (jobs.empty()) {
        if (stop) break;
        ++idle;
        bool got = cv.wait_for(lock, std::chrono::seconds(30), [&] { return stop || !jobs.empty(); });
        --idle;
        if (!got && threads > CORE) break;  // idle for long: leave
        continue;
      }
      auto job = std::move(jobs.front());
      jobs.pop_front();
      room.notify_one();
      auto p = parker;
      lock.unlock();
      job();
      job = nullptr;
      in_flight.fetch_sub(1);
      if (p) p->signal();
      lock.lock();
    }
    --threads;
    // Joined by the next sender: a thread that left is not kept until the pool goes.
    left.push_back(std::this_thread::get_id());
    (void)self;
  }

  // Joins the threads that left (called with the lock held; each has done its last step
  // under the lock, so the join is at once).
  void reap() {
    for (auto id : std::exchange(left, {})) {
      auto t = std::find_if(joinable.begin(), joinable.end(), [&](const std::thread& j) { return j.get_id() == id; });
      if (t == joinable.end()) continue;
      t->join();
      joinable.erase(t);
    }
  }
};

Background::Background(std::weak_ptr<Foreground>, std::size_t max_threads, std::size_t max_waiting)
    : pool_(std::make_shared<Pool>()) {
  pool_->max_threads = max_threads;
  pool_->max_waiting = max_waiting;
}

Background::~Background() {
  std::vector<std::thread> ts;
  {
    std::lock_guard lock(pool_->m);
    pool_->stop = true;
    ts = std::move(pool_->joinable);
  }
  pool_->cv.notify_all();
  pool_->room.notify_all();
  for (auto& t : ts) {
    if (detach_) {
      t.detach();
    } else if (t.joinable()) {
      t.join();
    }
  }
}

std::size_t Background::in_flight() const { return pool_->in_flight.load(); }

void Background::set_parker(std::shared_ptr<Parker> p) {
  std::lock_guard lock(pool_->m);
  pool_->parker = std::move(p);
}

void Background::execute(std::function<void()> job) {
  pool_->in_flight.fetch_add(1);
  std::unique_lock lock(pool_->m);
  pool_->reap();
  pool_->room.wait(lock, [&] {
    return pool_->stop || pool_->jobs.size() < pool_->max_waiting || pool_->threads < pool_->max_threads;
  });
  pool_->jobs.push_back(std::move(job));
  // A new thread whenever the waiting jobs outnumber the idle threads, so blocking calls
  // never queue behind one another.
  if (pool_->idle < pool_->jobs.size() && pool_->threads < pool_->max_threads) {
    ++pool_->threads;
    auto self = pool_;
    pool_->joinable.emplace_back([self] { self->work(self); });
  }
  lock.unlock();
  pool_->cv.notify_one();
}

}  // namespace kit
