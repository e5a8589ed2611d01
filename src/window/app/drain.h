// A foreground task that applies each value of a channel to the window state, in the order
// sent, for as long as the channel is open and the state exists.
#pragma once

#include <utility>

#include "kit/app.h"
#include "kit/channel.h"
#include "kit/task.h"

namespace window {

struct Cabwright;

// apply(Cabwright&, T&, kit::Context<Cabwright>&), which may move from the value. A value that finds the state gone is
// dropped and the task ends, without a word.
template <class T, class Apply>
kit::Async<> drain(kit::Receiver<T> values, kit::Weak<Cabwright> weak, Apply apply) {
  while (auto value = co_await values.recv()) {
    const bool there =
        weak.update([&](Cabwright& w, kit::Context<Cabwright>& cx) { apply(w, *value, cx); });
    if (!there) co_return;
  }
}

}  // namespace window
