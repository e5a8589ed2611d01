#include "api/notices.h"

#include <limits>

namespace api {

std::optional<std::uint64_t> decimal(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  constexpr std::uint64_t top = std::numeric_limits<std::uint64_t>::max();
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    if (value > (top - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

std::uint64_t Settings::blob_cap() const { return decimal(blob_max_bytes).value_or(DEFAULT_BLOB_MAX_BYTES); }

std::uint64_t Settings::file_limit() const { return decimal(files_max).value_or(DEFAULT_FILES_MAX); }

}  // namespace api
