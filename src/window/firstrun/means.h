// The outside effects the window uses, built once: the running program's are real, tests
// pass their own. For now the clock, the zone, the time limits, the notification service,
// the launcher badge and the starting of a yard's thread; the first run's own means come
// with it.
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
#include "feedback/feedback.h"
#include "fetch/machine.h"
#include "kit/channel.h"
#include "kit/platform.h"
#include "theme/look.h"
#include "titlebar/titlebar.h"
#include "tray/said.h"
#include "model/time.h"
#include "notify/notify.h"
#include "session/follow.h"
#include "util/result.h"
#include "voice/voice.h"

namespace kit {
class App;
class Window;
}  // namespace kit

namespace window::firstrun {

// The tray item as the window drives it: what it says (none takes it away), its mark, and
// whether a tray host shows it at all.
class TrayItem {
 public:
  virtual ~TrayItem() = default;
  virtual void say(std::optional<tray::Said> said) = 0;
  virtual void show(theme::Look mark, kit::Appearance appearance) = 0;
  virtual bool hosted() const = 0;
};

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

  // The title strip's press: a drag or a double click; none where the window cannot be
  // moved by its strip.
  std::function<void(titlebar::Gesture, kit::Window&, kit::App&)> gesture;
  // The application menu, opened from the strip.
  std::function<void()> open_menu;
  // The tray item, given the sending side of its menu's choices.
  std::function<std::unique_ptr<TrayItem>(kit::Sender<tray::Chosen>)> tray;
  // Asks, off the UI thread, whether owner confirmation is offered here, and keeps it.
  std::function<void()> learn_unlock;
  // The program's analytics project; none in a build without one.
  std::optional<feedback::Project> project;
  // This machine, and what its shuntr says of itself (blocking: run off the UI thread).
  fetch::Machine machine;
  std::function<fetch::Seen(const fetch::Machine&)> seen;
  // How long a feedback send may take.
  api::PlainTiming feedback_timing;

  static Means real();
};

}  // namespace window::firstrun
