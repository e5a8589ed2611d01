// View-state types the window holds for features that draw them later; each starts empty.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "kit/task.h"
#include "model/time.h"
#include "voice/caption.h"
#include "voice/voice.h"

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

// The open add-or-edit-a-yard form, by its way. SEAM: yard management fills it in.
struct Adding {
  struct Near {};
  struct Far {};
  struct Pair {
    std::string name;
  };
  struct Hosted {};
  struct SignIn {
    std::string name;
  };
  struct Rename {
    std::string name;
  };
  std::variant<Near, Far, Pair, Hosted, SignIn, Rename> way;

  template <class T>
  bool is() const {
    return std::holds_alternative<T>(way);
  }
};

}  // namespace window::state
