// Awaiting a thread channel in a foreground task. The senders of a `util::Receiver` block
// on their own threads (an installer's progress, a login's questions); the channel's hook
// wakes the task, which takes every value there is before it waits again. Dropping the
// drain drops the receiver, so a blocked sender fails at once.
#pragma once

#include <optional>
#include <utility>

#include "kit/channel.h"
#include "kit/task.h"
#include "util/channel.h"

namespace kit {

template <class T>
class Drain {
 public:
  explicit Drain(util::Receiver<T> rx) : rx_(std::move(rx)) {
    auto [tx, wake] = bounded<char>();
    wake_.emplace(std::move(wake));
    // One place: wakes that come while one waits are one wake.
    rx_.on_ready([tx = std::move(tx)] { tx.send(0); });
  }
  Drain(const Drain&) = delete;
  Drain& operator=(const Drain&) = delete;

  // The next value; none once every sender is gone and nothing is left.
  Async<std::optional<T>> next() {
    for (;;) {
      if (auto v = rx_.try_recv()) co_return v;
      if (rx_.ended()) co_return std::nullopt;
      co_await wake_->recv();
    }
  }

 private:
  util::Receiver<T> rx_;
  std::optional<Receiver<char>> wake_;
};

}  // namespace kit
