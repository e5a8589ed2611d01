#include "tray/said.h"

namespace tray {

std::string menu_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    out += c;
    if (c == '&') out += '&';
  }
  return out;
}

std::string exported_menu_text(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 1);
  if (text.find('&') != std::string_view::npos) out += '&';
  for (char c : text) {
    out += c;
    if (c == '_') out += '_';
  }
  return out;
}

std::string tooltip(std::string_view title) {
  return title.empty() ? std::string("cabwright") : "cabwright · " + std::string(title);
}

}  // namespace tray
