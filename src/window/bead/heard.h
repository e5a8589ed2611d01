// What the relay thread of a voice session hands to the window: one update of the session,
// or a tick when none came for a while.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <variant>

#include "util/channel.h"
#include "voice/voice.h"

namespace window::bead {

// A tick comes when no update came for this long.
inline constexpr std::chrono::milliseconds TICK{200};

struct Heard {
  struct Tick {};
  std::variant<Tick, voice::Update> value;
};

// The relay thread's loop: each update is sent on, a pause of TICK sends a tick; it ends
// when the session's side is gone or the window's side stopped taking.
template <class Send>
void relay(util::Receiver<voice::Update>& updates, Send send, std::chrono::milliseconds tick = TICK) {
  for (;;) {
    auto next = updates.recv_until(std::chrono::steady_clock::now() + tick);
    if (!next && updates.ended()) return;
    if (!send(next ? Heard{std::move(*next)} : Heard{Heard::Tick{}})) return;
  }
}

}  // namespace window::bead
