// View-state types the window holds for features that draw them later; each starts empty.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "kit/task.h"
#include "model/time.h"
#include "voice/caption.h"
#include "voice/voice.h"
#include "window/state/adding.h"

namespace audio {
class Devices;
}

namespace window::state {

// The running voice session as the window keeps it.
struct Talk {
  std::optional<voice::Voice> handle;
  std::string party;
  voice::Caption caption;
  std::string meter_text;
  // The last refusal of a forwarded request, shown in place of the caption.
  std::optional<std::string> refusal;
  model::Time last_activity{};
  std::optional<model::Time> live_since;
  std::optional<model::Time> last_speech;
  std::optional<kit::Task<>> relay_task;
  voice::SharedQueue playback;
  std::uint64_t serial = 0;
  std::shared_ptr<audio::Devices> devices;
  std::uint64_t answered = 0;
  // A request or a typed letter waits for the yard's answer: never idle meanwhile.
  bool working = false;
  voice::State shown_state;
};

}  // namespace window::state
