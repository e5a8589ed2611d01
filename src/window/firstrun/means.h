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
#include "api/pairing.h"
#include "feedback/feedback.h"
#include "fetch/machine.h"
#include "kit/app.h"
#include "kit/channel.h"
#include "kit/platform.h"
#include "theme/look.h"
#include "titlebar/titlebar.h"
#include "tray/said.h"
#include "fetch/progress.h"
#include "model/time.h"
#include "notify/notify.h"
#include "session/follow.h"
#include "util/result.h"
#include "voice/voice.h"
#include "setup/shuntr.h"

namespace audio {
class Devices;
}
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
  // The limits of signing in and pairing at an edge or a yard at an address.
  api::EdgeTiming edge;
  // How each run of shuntr from the window is watched.
  setup::Timing shuntr;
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
  // Finds this machine's shuntr (with a note about a kept copy), or a sentence; blocks, on
  // any thread.
  std::function<util::Result<fetch::InUse>()> find;
  // Fetches and runs shuntr's installer, sending its progress lines; the installed program
  // or a sentence; blocks, on any thread.
  std::function<util::Result<std::filesystem::path>(std::optional<fetch::Progress>)> install;
  // Opens a web address in the default browser; on the UI thread.
  std::function<void(const std::string&, kit::App&)> open;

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
  // This machine, and what its shuntr says of itself (blocking: run off the UI thread); its
  // PATH is the fallback of every shuntr run.
  fetch::Machine machine;
  std::function<fetch::Seen(const fetch::Machine&)> seen;
  // How long a feedback send may take.
  api::PlainTiming feedback_timing;
  // The system's chooser of one folder; its answer comes later on the UI thread, none when
  // cancelled.
  std::function<void(kit::App&, std::function<void(std::optional<std::filesystem::path>)>)> choose_folder;
  // The means act on this machine for real: only then does the first run ask a terminal's
  // shell or run installers.
  bool real_machine = false;

  static Means real();
};

}  // namespace window::firstrun
