// What the settings panel keeps while it is open: the web view's and the run base's
// checks and messages, the voice message, the agents section and the telemetry section.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "window/rail/probe.h"
#include "window/settings/words.h"

namespace window {

struct SettingsPanel {
  // The web view's and the run base's checks; their retries read `view_wanted`, the mark
  // the conversation screen's file and page rows set while a frame draws.
  rail::ViewUp view_up, run_up;
  std::optional<std::string> view_message, run_message;
  std::optional<std::string> voice_message;
  // The agents section: the chosen style (an index into the style table), whether it was
  // read for the open yard, the one shuntr run under way, and its one message.
  std::uint8_t agents_style = 0;
  bool agents_read = false;
  prefs::Doing agents_doing = prefs::Doing::Nothing;
  std::optional<std::string> agents_message;
  // The telemetry section: the value a switch request under way sets, the failure of the
  // last one, and the install id last copied.
  std::optional<bool> telemetry_change;
  std::optional<std::string> telemetry_message;
  std::optional<std::string> copied_install_id;
};

}  // namespace window
