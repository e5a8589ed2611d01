// Foreground tasks as C++20 coroutines, the background pool and the park signal.
//
// An `Async<T>` is a lazy coroutine: nothing runs until it is awaited by another Async or
// spawned as a `Task<T>` on the foreground. A Task is cancelled when its handle is dropped:
// the coroutine frame is destroyed at once, or, when the task drops itself from inside its
// own step, right after that step returns. Every resumption goes through the foreground
// queue, so a task never runs re-entrantly inside a sender, a timer or a background job.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <coroutine>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

namespace kit {

using Clock = std::chrono::steady_clock;
using Instant = Clock::time_point;
using Duration = Clock::duration;

// Counts changes (posts, finished background jobs) so a headless driver can wait for the
// next one without polling.
class Parker {
 public:
  void signal() {
    {
      std::lock_guard lock(m_);
      ++count_;
    }
    cv_.notify_all();
  }
  std::uint64_t count() {
    std::lock_guard lock(m_);
    return count_;
  }
  void wait_past(std::uint64_t seen) {
    std::unique_lock lock(m_);
    cv_.wait(lock, [&] { return count_ != seen; });
  }
  // The same for at most `limit` of wall-clock time; true when a change came.
  template <class Rep, class Period>
  bool wait_past_for(std::uint64_t seen, std::chrono::duration<Rep, Period> limit) {
    std::unique_lock lock(m_);
    return cv_.wait_for(lock, limit, [&] { return count_ != seen; });
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  std::uint64_t count_ = 0;
};

namespace detail {
struct TaskCore;
}

// The UI thread's queue. Any thread may post; only the UI thread runs.
class Foreground {
 public:
  Foreground() = default;
  Foreground(const Foreground&) = delete;
  Foreground& operator=(const Foreground&) = delete;
  ~Foreground();

  void post(std::function<void()> fn);
  // Runs what is queued now (not what those steps queue); answers whether anything ran.
  bool run_queued();
  bool idle();
  void set_waker(std::function<void()> wake);
  void set_parker(std::shared_ptr<Parker> p);
  void drop_tasks();

  std::unordered_set<std::shared_ptr<detail::TaskCore>> detached;

 private:
  std::mutex m_;
  std::deque<std::function<void()>> q_;
  std::function<void()> wake_;
  std::shared_ptr<Parker> parker_;
};

namespace detail {

struct PromiseBase {
  TaskCore* core = nullptr;
  std::coroutine_handle<> continuation;
};

// Resumes one suspended coroutine through the foreground queue, at most once.
struct Waker {
  std::weak_ptr<TaskCore> core;
  std::uint64_t epoch = 0;
  std::weak_ptr<Foreground> fg;
  void wake(std::coroutine_handle<> h) const;
};

struct TaskCore : std::enable_shared_from_this<TaskCore> {
  std::weak_ptr<Foreground> fg;
  std::coroutine_handle<> root;
  std::uint64_t epoch = 0;
  bool running = false;
  bool cancelled = false;
  bool done = false;
  std::function<void()> on_done;

  ~TaskCore() {
    if (root) root.destroy();
  }
  Waker suspend() { return Waker{weak_from_this(), epoch, fg}; }
  void step(std::coroutine_handle<> h, std::uint64_t e) {
    if (cancelled || done || e != epoch) return;
    ++epoch;
    auto keep = shared_from_this();  // a task dropped inside its step dies after it
    running = true;
    h.resume();
    running = false;
    if (done && !cancelled) {
      auto cb = std::move(on_done);
      on_done = nullptr;
      if (auto f = fg.lock()) {
        auto it = f->detached.find(keep);
        if (it != f->detached.end()) f->detached.erase(it);
      }
      if (cb) cb();
    }
  }
};

inline void Waker::wake(std::coroutine_handle<> h) const {
  auto f = fg.lock();
  if (!f) return;
  f->post([c = core, e = epoch, h] {
    if (auto core = c.lock()) core->step(h, e);
  });
}

template <class T>
struct ValuePromise : PromiseBase {
  std::optional<T> value;
  void return_value(T v) { value.emplace(std::move(v)); }
  T take() { return std::move(*value); }
};
template <>
struct ValuePromise<void> : PromiseBase {
  void return_void() {}
  void take() {}
};

struct FinalAwaiter {
  bool await_ready() noexcept { return false; }
  template <class P>
  std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept {
    auto& p = h.promise();
    if (p.continuation) return p.continuation;
    if (p.core) p.core->done = true;
    return std::noop_coroutine();
  }
  void await_resume() noexcept {}
};

}  // namespace detail

template <class T = void>
class Async {
 public:
  struct promise_type : detail::ValuePromise<T> {
    Async get_return_object() { return Async(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    detail::FinalAwaiter final_suspend() noexcept { return {}; }
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Async(Async&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Async& operator=(Async&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Async(const Async&) = delete;
  ~Async() {
    if (h_) h_.destroy();
  }

  bool await_ready() const noexcept { return false; }
  template <class P>
  std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept {
    h_.promise().core = parent.promise().core;
    h_.promise().continuation = parent;
    return h_;
  }
  T await_resume() { return h_.promise().take(); }

  Handle release() { return std::exchange(h_, {}); }

 private:
  explicit Async(Handle h) : h_(h) {}
  Handle h_;
};

// A spawned foreground task. Dropping it cancels the work; `detach` lets it run to its end.
template <class T = void>
class Task {
 public:
  Task() = default;
  Task(std::shared_ptr<detail::TaskCore> core, typename Async<T>::Handle h) : core_(std::move(core)), h_(h) {}
  Task(Task&& o) noexcept : core_(std::move(o.core_)), h_(std::exchange(o.h_, {})) {}
  Task& operator=(Task&& o) noexcept {
    if (this != &o) {
      cancel();
      core_ = std::move(o.core_);
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Task(const Task&) = delete;
  ~Task() { cancel(); }

  explicit operator bool() const { return core_ != nullptr; }
  bool ready() const { return core_ && core_->done; }
  // The value of a finished task (call only when ready).
  T take() { return h_.promise().take(); }

  void detach() {
    if (!core_) return;
    if (!core_->done) {
      if (auto f = core_->fg.lock()) f->detached.insert(core_);
    }
    core_.reset();
    h_ = {};
  }
  void cancel() {
    if (!core_) return;
    core_->cancelled = true;
    core_.reset();
    h_ = {};
  }

  bool await_ready() const noexcept { return ready(); }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) {
    auto w = h.promise().core->suspend();
    core_->on_done = [w, h] { w.wake(h); };
  }
  T await_resume() { return take(); }

 private:
  std::shared_ptr<detail::TaskCore> core_;
  typename Async<T>::Handle h_;
};

template <class T>
Task<T> spawn_on(const std::shared_ptr<Foreground>& fg, Async<T> a) {
  auto core = std::make_shared<detail::TaskCore>();
  core->fg = fg;
  auto h = a.release();
  h.promise().core = core.get();
  core->root = h;
  std::weak_ptr<detail::TaskCore> weak = core;
  fg->post([weak] {
    if (auto c = weak.lock()) c->step(c->root, c->epoch);
  });
  return Task<T>(std::move(core), h);
}

// Threads for blocking work. A thread is added whenever every thread is busy, so calls that
// block for up to a minute each never wait behind one another; idle threads leave after a
// while, down to a small core. Once every thread is busy at most `max_waiting` jobs wait:
// a sender beyond that waits for room, so work can never pile up without end.
class Background {
 public:
  explicit Background(std::weak_ptr<Foreground> fg, std::size_t max_threads = 256, std::size_t max_waiting = 4096);
  Background(const Background&) = delete;
  Background& operator=(const Background&) = delete;
  ~Background();

  void execute(std::function<void()> job);
  std::size_t in_flight() const;
  void set_parker(std::shared_ptr<Parker> p);
  // Threads are joined on destruction unless let go (the application at quit does not wait
  // for a yard call that is still blocking).
  void let_go_on_exit() { detach_ = true; }

  template <class F>
  struct RunAwaiter {
    using R = std::invoke_result_t<F&>;
    struct Slot {
      std::conditional_t<std::is_void_v<R>, bool, std::optional<R>> value{};
    };
    Background* bg;
    F fn;
    std::shared_ptr<Slot> slot = std::make_shared<Slot>();

    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
      auto* core = h.promise().core;
      auto w = core->suspend();
      // The task's frame stays until the job is done, even when the task is dropped
      // meanwhile: the job may refer to it. It is let go on the UI thread.
      auto keep = core->shared_from_this();
      bg->execute([fn = std::move(fn), slot = slot, w, h, keep = std::move(keep)]() mutable {
        if constexpr (std::is_void_v<R>) {
          fn();
          slot->value = true;
        } else {
          slot->value.emplace(fn());
        }
        w.wake(h);
        auto fg = keep->fg.lock();
        if (fg) fg->post([k = std::move(keep)]() mutable { k.reset(); });
      });
    }
    R await_resume() {
      if constexpr (!std::is_void_v<R>) return std::move(*slot->value);
    }
  };
  // co_await background.run(fn): fn runs on a pool thread; the task resumes on the UI thread.
  template <class F>
  RunAwaiter<std::decay_t<F>> run(F&& fn) {
    return RunAwaiter<std::decay_t<F>>{this, std::forward<F>(fn)};
  }

 private:
  struct Pool;
  std::shared_ptr<Pool> pool_;
  bool detach_ = false;
};

}  // namespace kit
