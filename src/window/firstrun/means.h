// The outside effects the window uses, built once: the running program's are real, tests
// pass their own. For now the clock, the zone, the time limits, the notification service,
// the launcher badge, the starting of a yard's thread, the opening of an address, and the
// voice session with its microphone and speaker; the first run's own means come with it.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "api/client.h"
#include "api/plain.h"
#include "model/time.h"
#include "notify/notify.h"
#include "session/follow.h"
#include "util/result.h"
#include "voice/voice.h"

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
  // The checks of a web view or run base, and the wait before one that got no answer is
  // tried again.
  api::PlainTiming probe;
  std::chrono::milliseconds probe_retry{10000};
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
  // Opens a web address, or a folder's file address, with the desktop's handler; UI thread.
  std::function<void(const std::string&, kit::App&)> open;
  // Starts a voice session with the settings' switch, the settings file (the key lies
  // beside it), the counterpart's name and the channel of its updates: the running
  // session, nothing while voice is off, or why none starts. UI thread.
  std::function<util::Result<std::optional<voice::Voice>>(bool, const std::optional<std::filesystem::path>&,
                                                           std::string_view, voice::Sender<voice::Update>)>
      voice;
  // Opens the default microphone and speaker for a session, blocking: call it off the UI
  // thread. The devices stay open while the holder is kept.
  std::function<util::Result<std::shared_ptr<void>>(voice::Mic, voice::SharedQueue)> audio;

  static Means real();
};

}  // namespace window::firstrun
