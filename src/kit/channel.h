// Channels from any thread into foreground tasks.
//
// Senders never block: an unbounded channel always takes the value; a channel bounded to
// one place refuses it while the place is taken. The receiving task awaits `recv()`, which
// answers nothing once every sender is gone and the queue is empty.
#pragma once

#include <coroutine>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "kit/task.h"

namespace kit {

namespace detail {
template <class T>
struct ChannelState {
  std::mutex m;
  std::deque<T> q;
  std::size_t cap = 0;  // 0: unbounded
  std::size_t senders = 1;
  bool receiving = true;
  std::optional<std::pair<Waker, std::coroutine_handle<>>> waiter;

  void wake_locked(std::unique_lock<std::mutex>& lock) {
    auto w = std::move(waiter);
    waiter.reset();
    lock.unlock();
    if (w) w->first.wake(w->second);
  }
};
}  // namespace detail

template <class T>
class Sender {
 public:
  explicit Sender(std::shared_ptr<detail::ChannelState<T>> s) : s_(std::move(s)) {}
  Sender(const Sender& o) : s_(o.s_) {
    if (s_) {
      std::lock_guard lock(s_->m);
      ++s_->senders;
    }
  }
  Sender(Sender&& o) noexcept : s_(std::move(o.s_)) {}
  Sender& operator=(Sender o) noexcept {
    std::swap(s_, o.s_);
    return *this;
  }
  ~Sender() { close(); }

  // False when the receiver is gone or a bounded channel is full; the value is then dropped.
  bool send(T v) const {
    if (!s_) return false;
    std::unique_lock lock(s_->m);
    if (!s_->receiving) return false;
    if (s_->cap && s_->q.size() >= s_->cap) return false;
    s_->q.push_back(std::move(v));
    s_->wake_locked(lock);
    return true;
  }
  bool receiver_alive() const {
    if (!s_) return false;
    std::lock_guard lock(s_->m);
    return s_->receiving;
  }
  void close() {
    if (!s_) return;
    std::unique_lock lock(s_->m);
    bool last = --s_->senders == 0;
    if (last) {
      s_->wake_locked(lock);
    } else {
      lock.unlock();
    }
    s_.reset();
  }

 private:
  std::shared_ptr<detail::ChannelState<T>> s_;
};

template <class T>
class Receiver {
 public:
  explicit Receiver(std::shared_ptr<detail::ChannelState<T>> s) : s_(std::move(s)) {}
  Receiver(Receiver&& o) noexcept : s_(std::move(o.s_)) {}
  Receiver& operator=(Receiver&& o) noexcept {
    if (this != &o) {
      drop();
      s_ = std::move(o.s_);
    }
    return *this;
  }
  Receiver(const Receiver&) = delete;
  ~Receiver() { drop(); }

  std::optional<T> try_recv() {
    std::lock_guard lock(s_->m);
    if (s_->q.empty()) return std::nullopt;
    T v = std::move(s_->q.front());
    s_->q.pop_front();
    return v;
  }
  bool closed() {
    std::lock_guard lock(s_->m);
    return s_->q.empty() && s_->senders == 0;
  }

  struct RecvAwaiter {
    detail::ChannelState<T>* s;
    bool await_ready() {
      std::lock_guard lock(s->m);
      return !s->q.empty() || s->senders == 0;
    }
    template <class P>
    bool await_suspend(std::coroutine_handle<P> h) {
      std::lock_guard lock(s->m);
      if (!s->q.empty() || s->senders == 0) return false;
      s->waiter.emplace(h.promise().core->suspend(), h);
      return true;
    }
    std::optional<T> await_resume() {
      std::lock_guard lock(s->m);
      if (s->q.empty()) return std::nullopt;
      T v = std::move(s->q.front());
      s->q.pop_front();
      return v;
    }
  };
  // co_await rx.recv(): the next value, or nothing once every sender is gone.
  RecvAwaiter recv() { return RecvAwaiter{s_.get()}; }

 private:
  void drop() {
    if (!s_) return;
    std::deque<T> dropped;
    {
      std::lock_guard lock(s_->m);
      s_->receiving = false;
      dropped.swap(s_->q);
      s_->waiter.reset();
    }
    s_.reset();
  }
  std::shared_ptr<detail::ChannelState<T>> s_;
};

template <class T>
std::pair<Sender<T>, Receiver<T>> channel() {
  auto s = std::make_shared<detail::ChannelState<T>>();
  return {Sender<T>(s), Receiver<T>(s)};
}

// A channel with one place: a send while the place is taken is refused.
template <class T>
std::pair<Sender<T>, Receiver<T>> bounded() {
  auto s = std::make_shared<detail::ChannelState<T>>();
  s->cap = 1;
  return {Sender<T>(s), Receiver<T>(s)};
}

}  // namespace kit
