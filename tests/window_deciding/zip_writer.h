// A small ZIP writer for the drop fixtures: stored or deflated members, with the declared
// size, the link bit and the raw name each test needs.
#pragma once

#include <zlib.h>

#include "support/archive.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace window::test {

struct ZipMember {
  std::string name;
  std::string data;
  bool deflate = false;
  std::optional<std::uint32_t> declared;  // the uncompressed size the archive states
  std::uint32_t mode = 0100644;           // Unix mode bits; 0120777 marks a link
};

inline void put16(std::string& s, std::uint32_t v) {
  s.push_back(static_cast<char>(v & 0xff));
  s.push_back(static_cast<char>((v >> 8) & 0xff));
}
inline void put32(std::string& s, std::uint32_t v) {
  put16(s, v & 0xffff);
  put16(s, v >> 16);
}

inline std::string zip(const std::vector<ZipMember>& members) {
  std::string out, central;
  for (const auto& m : members) {
    const std::string packed = m.deflate ? support::deflated(m.data, -MAX_WBITS) : m.data;
    const auto crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(m.data.data()), static_cast<uInt>(m.data.size())));
    const std::uint32_t size = m.declared.value_or(static_cast<std::uint32_t>(m.data.size()));
    const auto offset = static_cast<std::uint32_t>(out.size());
    auto common = [&](std::string& s) {
      put16(s, 20);
      put16(s, 0);
      put16(s, m.deflate ? 8 : 0);
      put16(s, 0);
      put16(s, 0x21);
      put32(s, crc);
      put32(s, static_cast<std::uint32_t>(packed.size()));
      put32(s, size);
      put16(s, static_cast<std::uint32_t>(m.name.size()));
      put16(s, 0);
    };
    put32(out, 0x04034b50);
    common(out);
    out += m.name;
    out += packed;
    put32(central, 0x02014b50);
    put16(central, (3u << 8) | 20u);
    common(central);
    put16(central, 0);
    put16(central, 0);
    put16(central, 0);
    put32(central, m.mode << 16);
    put32(central, offset);
    central += m.name;
  }
  const auto at = static_cast<std::uint32_t>(out.size());
  out += central;
  put32(out, 0x06054b50);
  put16(out, 0);
  put16(out, 0);
  put16(out, static_cast<std::uint32_t>(members.size()));
  put16(out, static_cast<std::uint32_t>(members.size()));
  put32(out, static_cast<std::uint32_t>(central.size()));
  put32(out, at);
  put16(out, 0);
  return out;
}

}  // namespace window::test
