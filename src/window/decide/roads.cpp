#include "window/decide/roads.h"

#include <openssl/crypto.h>

#include "json/json.h"
#include "model/text.h"

namespace window::decide {

namespace {

bool shows_one(std::string_view line, std::string_view value) {
  if (value.empty()) return true;
  if (line.find(value) != std::string_view::npos) return true;
  // A yard that echoes the request body shows the value as JSON wrote it.
  std::string quoted = json::write(json::Value(value));
  if (quoted.size() >= 2) {
    std::string_view inner(quoted);
    inner = inner.substr(1, inner.size() - 2);
    if (inner != value && line.find(inner) != std::string_view::npos) return true;
  }
  return value.size() >= 8 && line.find(value.substr(0, 8)) != std::string_view::npos;
}

}  // namespace

bool shows_value(std::string_view line, const api::Values& values) {
  for (const auto& [name, value] : values) {
    if (shows_one(line, value)) return true;
  }
  return false;
}

bool shows_value(std::string_view line, const std::vector<std::string>& values) {
  for (const auto& value : values) {
    if (shows_one(line, value)) return true;
  }
  return false;
}

void wipe(std::string& s) {
  if (!s.empty()) OPENSSL_cleanse(s.data(), s.size());
  s.clear();
}

void wipe(std::vector<std::string>& v) {
  for (auto& s : v) wipe(s);
  v.clear();
}

void wipe(api::Values& v) {
  for (auto& [name, value] : v) wipe(value);
  v.clear();
}

std::string prompt_reason(std::string_view reason) {
  const std::string clean = model::plain(reason);
  std::size_t i = 0;
  for (int n = 0; n < 200 && i < clean.size(); ++n) model::next_char(clean, i);
  return clean.substr(0, i);
}

}  // namespace window::decide
