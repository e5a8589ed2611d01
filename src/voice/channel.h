// An unbounded channel between plain threads: any number of senders, one receiver. A send
// never blocks; it fails once the receiver is gone. The receiver takes without waiting, or
// waits a bounded time, and learns when every sender is gone.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <variant>

namespace voice {

namespace detail {
template <class T>
struct Pipe {
  std::mutex mutex;
  std::condition_variable ready;
  std::deque<T> items;
  std::size_t senders = 1;
  bool receiving = true;
};
}  // namespace detail

template <class T>
class Sender {
 public:
  explicit Sender(std::shared_ptr<detail::Pipe<T>> pipe) : pipe_(std::move(pipe)) {}
  Sender(const Sender& other) : pipe_(other.pipe_) {
    if (pipe_) {
      std::lock_guard lock(pipe_->mutex);
      ++pipe_->senders;
    }
  }
  Sender(Sender&& other) noexcept : pipe_(std::move(other.pipe_)) {}
  Sender& operator=(Sender other) noexcept {
    std::swap(pipe_, other.pipe_);
    return *this;
  }
  ~Sender() { close(); }

  // False when the receiver is gone; the value is then dropped.
  bool send(T value) const {
    if (!pipe_) return false;
    {
      std::lock_guard lock(pipe_->mutex);
      if (!pipe_->receiving) return false;
      pipe_->items.push_back(std::move(value));
    }
    pipe_->ready.notify_one();
    return true;
  }

 private:
  void close() noexcept {
    if (!pipe_) return;
    {
      std::lock_guard lock(pipe_->mutex);
      --pipe_->senders;
    }
    pipe_->ready.notify_all();
    pipe_.reset();
  }
  std::shared_ptr<detail::Pipe<T>> pipe_;
};

// What a take gives when there is no value: nothing yet, or nothing ever again.
enum class Empty { Waiting, Closed };

template <class T>
class Receiver {
 public:
  explicit Receiver(std::shared_ptr<detail::Pipe<T>> pipe) : pipe_(std::move(pipe)) {}
  Receiver(Receiver&&) noexcept = default;
  Receiver& operator=(Receiver&&) noexcept = default;
  Receiver(const Receiver&) = delete;
  Receiver& operator=(const Receiver&) = delete;
  ~Receiver() {
    if (!pipe_) return;
    std::lock_guard lock(pipe_->mutex);
    pipe_->receiving = false;
    pipe_->items.clear();
  }

  std::variant<T, Empty> try_recv() { return wait_for(std::chrono::nanoseconds(0)); }

  // The next value, waiting at most `limit` for one.
  std::variant<T, Empty> wait_for(std::chrono::nanoseconds limit) {
    std::unique_lock lock(pipe_->mutex);
    pipe_->ready.wait_for(lock, limit, [&] { return !pipe_->items.empty() || pipe_->senders == 0; });
    if (pipe_->items.empty()) return pipe_->senders == 0 ? Empty::Closed : Empty::Waiting;
    T value = std::move(pipe_->items.front());
    pipe_->items.pop_front();
    return value;
  }

 private:
  std::shared_ptr<detail::Pipe<T>> pipe_;
};

template <class T>
std::pair<Sender<T>, Receiver<T>> channel() {
  auto pipe = std::make_shared<detail::Pipe<T>>();
  return {Sender<T>(pipe), Receiver<T>(pipe)};
}

}  // namespace voice
