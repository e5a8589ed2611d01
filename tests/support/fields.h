// Reading the fields of a call's body or of a record the fakes keep as JSON, and the
// RFC 3339 times they write: a missing field, or one of another kind, reads as empty.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "json/json.h"

namespace support {

inline std::string text_of(const json::Value& body, std::string_view key) {
  const json::Value* v = body.find(key);
  return v && v->is_string() ? v->as_string() : std::string();
}

inline std::uint64_t number_of(const json::Value& body, std::string_view key) {
  const json::Value* v = body.find(key);
  return v && v->kind() == json::Kind::Unsigned ? v->as_unsigned() : 0;
}

inline std::string trimmed(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// "YYYY-MM-DDTHH:MM:SSZ", to the second below.
inline std::string rfc3339(std::chrono::system_clock::time_point t) {
  const std::time_t secs = std::chrono::system_clock::to_time_t(t);
  std::tm tm{};
  gmtime_r(&secs, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

// The times `rfc3339` writes; none for any other text.
inline std::optional<std::chrono::system_clock::time_point> parse_rfc3339(const std::string& s) {
  std::tm tm{};
  char z = 0;
  if (std::sscanf(s.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &tm.tm_year, &tm.tm_mon, &tm.tm_mday, &tm.tm_hour,
                  &tm.tm_min, &tm.tm_sec, &z) != 7 ||
      z != 'Z') {
    return std::nullopt;
  }
  tm.tm_year -= 1900;
  tm.tm_mon -= 1;
  return std::chrono::system_clock::from_time_t(timegm(&tm));
}

}  // namespace support
