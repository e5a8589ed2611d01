#include "window/state/pairing.h"

#include <unicode/uchar.h>

#include <vector>

#include "model/text.h"
#include "util/utf8.h"

namespace window::state {

namespace {

std::vector<std::string_view> parts_of(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t from = 0;
  while (true) {
    const std::size_t hash = text.find('#', from);
    parts.push_back(text.substr(from, hash == std::string_view::npos ? std::string_view::npos : hash - from));
    if (hash == std::string_view::npos) return parts;
    from = hash + 1;
  }
}

bool kept_ascii(char32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_';
}

// A character beyond ASCII that a listing shows as itself: no control, no format or
// direction character.
bool kept_wide(char32_t c) {
  const auto type = u_charType(static_cast<UChar32>(c));
  return type != U_CONTROL_CHAR && type != U_FORMAT_CHAR && type != U_UNASSIGNED && type != U_SURROGATE &&
         type != U_LINE_SEPARATOR && type != U_PARAGRAPH_SEPARATOR;
}

constexpr std::size_t MOST = 64;

}  // namespace

std::string code_of(std::string_view text) {
  const auto parts = parts_of(text);
  if (parts.size() == 3) return std::string(util::utf8::trim(parts[2]));
  return std::string(util::utf8::trim(parts.back()));
}

std::optional<std::string> yard_of(std::string_view text) {
  const auto parts = parts_of(text);
  if (parts.size() != 3) return std::nullopt;
  std::string yard(util::utf8::trim(parts[1]));
  if (yard.empty()) return std::nullopt;
  return yard;
}

std::string device_name(std::string_view machine) {
  std::string name;
  bool other = false;
  for (std::size_t i = 0; i < machine.size();) {
    const auto d = util::utf8::decode(machine, i);
    const bool keep = d.valid && (d.code < 0x80 ? kept_ascii(d.code) : kept_wide(d.code));
    if (keep) {
      if (other) name += '-';
      other = false;
      name.append(machine.substr(i, d.length));
    } else {
      other = true;
    }
    i += d.length;
  }
  if (other) name += '-';
  name = std::string(util::utf8::cut(name, MOST));
  while (!name.empty() && name.back() == '-') name.pop_back();
  return name.empty() ? "cabwright" : name;
}

std::string pairing_failure(const api::Error& error) { return model::plain(error.to_string()); }

}  // namespace window::state
