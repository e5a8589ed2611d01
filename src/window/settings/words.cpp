#include "window/settings/words.h"

namespace window::prefs {

std::string with_cmd(std::string_view rest) { return std::string(CMD) + std::string(rest); }

std::string_view label_of(settings::Section section) {
  switch (section) {
    case settings::Section::ThisWindow: return "This window";
    case settings::Section::Appearance: return "Appearance";
    case settings::Section::Notifications: return "Notifications";
    case settings::Section::Yards: return "Yards";
    case settings::Section::Agents: return "Agents & you";
    case settings::Section::Connection: return "Connection";
    case settings::Section::Voice: return "Voice";
    case settings::Section::Telemetry: return "Telemetry";
  }
  return "This window";
}

const std::array<Style, 4> STYLES{{
    {"guide", "Guide me",
     "Agents explain each step in plain words before taking it, show no commands, and ask before acting for you."},
    {"show", "Show me", "Agents explain briefly, show the command they run, and ask when there is a decision to make."},
    {"work", "Work with me", "Agents are terse, assume you read code and git, and decide small things themselves."},
    {"report", "Just report", "Agents decide what is theirs to decide and come to you only for what is yours."},
}};

std::uint8_t style_index(std::string_view word) {
  for (std::uint8_t i = 1; i < STYLES.size(); ++i) {
    if (STYLES[i].key == word) return i;
  }
  return 0;
}

}  // namespace window::prefs

namespace window::asks {

std::string dir_url(const std::string& path) {
  // Byte by byte: a name that is not UTF-8 keeps its bytes, so the address names the
  // folder that is there.
  static constexpr char HEX[] = "0123456789ABCDEF";
  std::string out = "file://";
  for (unsigned char c : path) {
    const bool kept = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                      c == '.' || c == '/' || c == '_' || c == '~';
    if (kept) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += HEX[c >> 4];
      out += HEX[c & 0xF];
    }
  }
  return out;
}

}  // namespace window::asks
