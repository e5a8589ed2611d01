// The outside effects the window uses, built once: the running program's are real, tests
// pass their own. For now the clock, the zone, the time limits, the notification service,
// the launcher badge and the starting of a yard's thread; the first run's own means come
// with it.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "api/client.h"
#include "util/result.h"
#include "voice/voice.h"
#include "model/time.h"
#include "notify/notify.h"
#include "session/follow.h"

namespace audio {
class Devices;
}
namespace kit {
class App;
}

namespace window::firstrun {

struct Times {
  // Each yard's follow loop; its base is also the wait before a failed read is made again.
  session::FollowTimes follow;
  // How long news is gathered into one notification.
  std::chrono::milliseconds burst{3000};
  // The limits of every yard client the window opens.
  api::Timing client;
};

struct Means {
  std::function<model::Time()> clock;
  const model::Zone* zone = nullptr;
  Times times;
  std::function<std::unique_ptr<notify::System>()> notifier;
  std::function<void(std::uint64_t)> badge;
  // Starts a thread named "yard" running the body; throws std::system_error when the system
  // refuses a thread.
  std::function<void(std::function<void()>)> start_thread;
  // Starts a voice session with the party: the running session, nothing when voice is
  // switched off, or why none starts.
  std::function<util::Result<std::optional<voice::Voice>>(bool on, const std::optional<std::filesystem::path>& settings,
                                                          std::string_view party, voice::Sender<voice::Update> updates)>
      voice;
  // Opens the microphone and speaker for a session; blocking, run on the background
  // executor. On Linux no consent is asked.
  std::function<util::Result<std::shared_ptr<audio::Devices>>(voice::Mic mic, voice::SharedQueue queue)> audio;
  // The application is out of sight: hidden, or every window minimised.
  std::function<bool(kit::App&)> hidden;

  static Means real();
};

}  // namespace window::firstrun
