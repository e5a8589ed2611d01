// The settings panel's fixed words: the key named in its hints, the sections' labels, the
// agents' styles, and the state of the agents section's one shuntr run.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "settings/settings.h"

namespace window::prefs {

// The modifier the hints name: Linux keyboards have no command key.
inline constexpr std::string_view CMD = "ctrl";

// "{cmd}{rest}", e.g. "ctrl+, or esc goes back".
std::string with_cmd(std::string_view rest);

inline constexpr std::array<settings::Section, 8> SECTIONS{
    settings::Section::ThisWindow, settings::Section::Appearance, settings::Section::Notifications,
    settings::Section::Yards,      settings::Section::Agents,     settings::Section::Connection,
    settings::Section::Voice,      settings::Section::Telemetry};

// What the section list shows: "This window", "Agents & you", ...
std::string_view label_of(settings::Section section);

// The agents' four ways of working, in their order: what the yard keeps, the label, and
// the explanation shown for the chosen one.
struct Style {
  std::string_view key;
  std::string_view label;
  std::string_view explanation;
};
extern const std::array<Style, 4> STYLES;
// The index of a kept style word, by exact comparison; every other word gives 0.
std::uint8_t style_index(std::string_view word);

// The agents section's one shuntr run in flight.
enum class Doing : std::uint8_t { Nothing, Asking, Saving };

// The telemetry paragraph's batch endpoint, fixed when the program is built.
inline constexpr std::string_view TELEMETRY_BATCH = "https://eu.i.posthog.com/batch/";

}  // namespace window::prefs

namespace window::asks {

// The file address of a folder: "file://" and the path's bytes percent-encoded as they
// are, letters, digits and "-._~/" kept.
std::string dir_url(const std::string& path);

}  // namespace window::asks
