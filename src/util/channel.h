// A channel between plain threads, for the core modules (the kit has its own for foreground
// tasks). Bounded or unbounded; a send into a full channel waits for room, and fails at once
// when no receiver is left. Senders and receivers may be cloned; each value reaches one
// receiver. Receivers see the channel end once every sender is gone and they took what it held.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace util {

namespace detail {
template <class T>
struct Line {
  std::mutex m;
  std::condition_variable changed;
  std::deque<T> q;
  std::size_t cap = 0;  // 0: unbounded
  std::size_t senders = 1;
  std::size_t receivers = 1;
  std::function<void()> ready;  // told of every value and of the end, outside the lock

  void tell(std::unique_lock<std::mutex>& lock) {
    auto hook = ready;
    lock.unlock();
    changed.notify_all();
    if (hook) hook();
  }
};
}  // namespace detail

template <class T>
class Sender {
 public:
  explicit Sender(std::shared_ptr<detail::Line<T>> l) : l_(std::move(l)) {}
  Sender(const Sender& o) : l_(o.l_) {
    if (l_) {
      std::lock_guard lock(l_->m);
      ++l_->senders;
    }
  }
  Sender(Sender&& o) noexcept : l_(std::move(o.l_)) {}
  Sender& operator=(Sender o) noexcept {
    std::swap(l_, o.l_);
    return *this;
  }
  ~Sender() { close(); }

  // Waits while the channel is full; false (the value dropped) when no receiver is left.
  bool send(T v) const { return send_until(std::move(v), std::chrono::steady_clock::time_point::max()); }
  // The same, giving up (false) at the deadline.
  bool send_until(T v, std::chrono::steady_clock::time_point deadline) const {
    if (!l_) return false;
    std::unique_lock lock(l_->m);
    auto room = [&] { return l_->receivers == 0 || l_->cap == 0 || l_->q.size() < l_->cap; };
    if (deadline == std::chrono::steady_clock::time_point::max()) {
      l_->changed.wait(lock, room);
    } else if (!l_->changed.wait_until(lock, deadline, room)) {
      return false;
    }
    if (l_->receivers == 0) return false;
    l_->q.push_back(std::move(v));
    l_->tell(lock);
    return true;
  }
  void close() {
    if (!l_) return;
    std::unique_lock lock(l_->m);
    if (--l_->senders == 0) {
      l_->tell(lock);
    } else {
      lock.unlock();
    }
    l_.reset();
  }

 private:
  std::shared_ptr<detail::Line<T>> l_;
};

template <class T>
class Receiver {
 public:
  explicit Receiver(std::shared_ptr<detail::Line<T>> l) : l_(std::move(l)) {}
  Receiver(const Receiver& o) : l_(o.l_) {
    if (l_) {
      std::lock_guard lock(l_->m);
      ++l_->receivers;
    }
  }
  Receiver(Receiver&& o) noexcept : l_(std::move(o.l_)) {}
  Receiver& operator=(Receiver o) noexcept {
    std::swap(l_, o.l_);
    return *this;
  }
  ~Receiver() { drop(); }

  // The next value, waiting for it; none once the channel has ended.
  std::optional<T> recv() { return recv_until(std::chrono::steady_clock::time_point::max()); }
  // The same, giving up (none) at the deadline.
  std::optional<T> recv_until(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(l_->m);
    auto some = [&] { return !l_->q.empty() || l_->senders == 0; };
    if (deadline == std::chrono::steady_clock::time_point::max()) {
      l_->changed.wait(lock, some);
    } else {
      l_->changed.wait_until(lock, deadline, some);
    }
    return take(lock);
  }
  std::optional<T> try_recv() {
    std::unique_lock lock(l_->m);
    return take(lock);
  }
  // Every sender is gone and nothing is left.
  bool ended() const {
    std::lock_guard lock(l_->m);
    return l_->q.empty() && l_->senders == 0;
  }
  // A hook told (on the sending thread) of every value and of the end: the way a foreground
  // loop is woken without polling.
  void on_ready(std::function<void()> hook) {
    std::lock_guard lock(l_->m);
    l_->ready = std::move(hook);
  }

 private:
  std::optional<T> take(std::unique_lock<std::mutex>& lock) {
    if (l_->q.empty()) return std::nullopt;
    T v = std::move(l_->q.front());
    l_->q.pop_front();
    lock.unlock();
    l_->changed.notify_all();  // room for a waiting sender
    return v;
  }
  void drop() {
    if (!l_) return;
    std::unique_lock lock(l_->m);
    if (--l_->receivers == 0) {
      l_->q.clear();
      l_->ready = nullptr;
      lock.unlock();
      l_->changed.notify_all();
    }
    l_.reset();
  }
  std::shared_ptr<detail::Line<T>> l_;
};

// A channel holding at most `cap` values (0: any number).
template <class T>
std::pair<Sender<T>, Receiver<T>> channel(std::size_t cap = 0) {
  auto l = std::make_shared<detail::Line<T>>();
  l->cap = cap;
  return {Sender<T>(l), Receiver<T>(l)};
}

}  // namespace util
