#include "support/archive.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>

namespace support {

namespace {

void put(std::string& block, std::size_t at, std::size_t length, const std::string& text) {
  std::memcpy(block.data() + at, text.data(), std::min(length, text.size()));
}

std::string octal(std::uint64_t v, int width) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%0*llo", width, static_cast<unsigned long long>(v));
  return buf;
}

}  // namespace

std::string tar(const std::vector<TarEntry>& entries, int end_blocks, std::size_t record) {
  std::string out;
  for (const TarEntry& e : entries) {
    std::string block(512, '\0');
    put(block, 0, 100, e.name);
    put(block, 100, 8, "0000755");
    put(block, 108, 8, "0000000");
    put(block, 116, 8, "0000000");
    put(block, 124, 12, e.size_field.value_or(octal(e.data.size(), 11)));
    put(block, 136, 12, "00000000000");
    block[156] = e.type;
    put(block, 257, 6, "ustar");
    put(block, 263, 2, "00");
    put(block, 345, 155, e.prefix);
    if (e.checksum_field) {
      put(block, 148, 8, *e.checksum_field);
    } else {
      std::memset(block.data() + 148, ' ', 8);
      std::uint64_t sum = 0;
      for (unsigned char c : block) sum += c;
      put(block, 148, 8, octal(sum + e.checksum_off, 6) + std::string(1, '\0') + " ");
    }
    out += block;
    out += e.data;
    out.append((512 - e.data.size() % 512) % 512, '\0');
  }
  out.append(static_cast<std::size_t>(end_blocks) * 512, '\0');
  if (record > 0) out.append((record - out.size() % record) % record, '\0');
  return out;
}


}  // namespace support
