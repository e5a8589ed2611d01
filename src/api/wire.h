// Small text rules of the wire: trimming, token-like texts, numbers in headers, the quoted form.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace api::wire {

// ASCII white space: space, tab, line feed, vertical tab, form feed, carriage return.
bool is_space(char c) noexcept;
std::string_view trim_ascii(std::string_view s) noexcept;
std::string_view trim_end_ascii(std::string_view s) noexcept;
bool equal_nocase(std::string_view a, std::string_view b) noexcept;
std::string lower(std::string_view s);

// Not empty, every byte visible ASCII (0x21 to 0x7E).
bool token_like(std::string_view s) noexcept;
// Not empty, every byte a hexadecimal digit.
bool hex(std::string_view s) noexcept;
bool valid_utf8(std::string_view s) noexcept;

// Decimal with an optional leading "+".
std::optional<std::uint64_t> decimal_u64(std::string_view s) noexcept;
std::optional<std::uint16_t> decimal_u16(std::string_view s) noexcept;
// Hexadecimal (either case) with an optional leading "+".
std::optional<std::uint64_t> hex_u64(std::string_view s) noexcept;

// Standard Base64 with padding, no line breaks.
std::string base64(std::string_view bytes);

}  // namespace api::wire
