// Keeping listeners: the subscription that keeps one registered, and the list that holds
// the listeners of one thing (an entity's observers, an action's handlers, ...).
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace kit {

// Keeps an observer, a subscription or a handler registered; dropping it removes it.
class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
  Subscription(Subscription&& o) noexcept : cancel_(std::exchange(o.cancel_, nullptr)) {}
  Subscription& operator=(Subscription&& o) noexcept {
    if (this != &o) {
      reset();
      cancel_ = std::exchange(o.cancel_, nullptr);
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  ~Subscription() { reset(); }
  // Keeps the registration for as long as the application lives.
  void detach() { cancel_ = nullptr; }
  void reset() {
    if (cancel_) std::exchange(cancel_, nullptr)();
  }

 private:
  std::function<void()> cancel_;
};

// The listeners of one thing, in the order they came. A listener may add or drop
// listeners (itself too) while it is called: a call goes over the list as it stood, and
// skips those dropped meanwhile.
template <class... Args>
class Listeners {
 public:
  using Fn = std::function<void(Args...)>;

  Subscription add(Fn fn) {
    auto entry = std::make_shared<Entry>(Entry{std::move(fn), true});
    entries_.push_back(entry);
    std::weak_ptr<Entry> weak = entry;
    return Subscription([weak] {
      if (auto e = weak.lock()) e->alive = false;
    });
  }

  // Calls every live listener, then forgets the dropped ones; answers how many were called.
  std::size_t call(Args... args) {
    auto snapshot = entries_;
    std::size_t called = 0;
    for (auto& e : snapshot) {
      if (!e->alive) continue;
      e->fn(args...);
      ++called;
    }
    std::erase_if(entries_, [](const auto& e) { return !e->alive; });
    return called;
  }

  // No live listener.
  bool empty() const {
    return std::none_of(entries_.begin(), entries_.end(), [](const auto& e) { return e->alive; });
  }

 private:
  struct Entry {
    Fn fn;
    bool alive = true;
  };
  std::vector<std::shared_ptr<Entry>> entries_;
};

}  // namespace kit
