#include "window/words/words.h"

namespace window::words {

std::string id_part(std::string_view word) {
  if (!word.empty() && word.find_first_of(" \t\n\"\\") == std::string_view::npos) return std::string(word);
  std::string out = "\"";
  for (char c : word) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::string plural(std::uint64_t count, std::string_view empty, std::string_view singular, std::string_view many) {
  if (count == 0 && !empty.empty()) return std::string(empty);
  if (count == 1) return "1 " + std::string(singular);
  return std::to_string(count) + " " + std::string(many);
}

}  // namespace window::words

