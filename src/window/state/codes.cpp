#include "window/state/codes.h"

#include <vector>

#include "util/utf8.h"

namespace window::state {

namespace {

std::string_view trimmed(std::string_view s) {
  constexpr std::string_view blank = " \t\r\n\f\v";
  const auto first = s.find_first_not_of(blank);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(blank) - first + 1);
}

std::vector<std::string_view> parts_of(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t from = 0;
  for (;;) {
    const auto at = text.find('#', from);
    parts.push_back(text.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
    if (at == std::string_view::npos) return parts;
    from = at + 1;
  }
}

bool kept(unsigned char c) {
  return c >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '_';
}

}  // namespace

std::string code_of(std::string_view text) {
  const auto parts = parts_of(text);
  if (parts.size() == 3) return std::string(trimmed(parts[2]));
  return std::string(trimmed(parts.back()));
}

std::optional<std::string> yard_of(std::string_view text) {
  const auto parts = parts_of(text);
  if (parts.size() != 3) return std::nullopt;
  const auto yard = trimmed(parts[1]);
  if (yard.empty()) return std::nullopt;
  return std::string(yard);
}

std::string device_name(std::string_view machine) {
  constexpr std::size_t MOST = 64;
  std::string out;
  bool run = false;
  for (std::size_t i = 0; i < machine.size();) {
    const auto d = util::utf8::decode(machine, i);
    const auto c = static_cast<unsigned char>(machine[i]);
    // An invalid byte is no character to keep.
    if (kept(c) && (c < 0x80 || d.valid)) {
      if (run) {
        if (out.size() + 1 > MOST) break;
        out += '-';
      }
      run = false;
      if (out.size() + d.length > MOST) break;
      out.append(machine.substr(i, d.length));
    } else {
      run = true;
    }
    i += d.valid ? d.length : 1;
  }
  while (!out.empty() && out.back() == '-') out.pop_back();
  return out.empty() ? "cabwright" : out;
}

std::string pairing_failure(const api::Error& error) { return error.to_string(); }

}  // namespace window::state
