// A small tar and gzip writer for archive fixtures, with the knobs that make each fault.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace support {

struct TarEntry {
  std::string name;
  std::string data;
  char type = '0';
  std::string prefix;
  std::optional<std::string> size_field;      // written as it is in place of the octal size
  std::optional<std::string> checksum_field;  // written as it is in place of the checksum
  int checksum_off = 0;                       // added to the right checksum
};

// The entries, then `end_blocks` zero blocks, padded with zeros to a multiple of `record`.
std::string tar(const std::vector<TarEntry>& entries, int end_blocks = 2, std::size_t record = 10240);
// The bytes deflated: a gzip stream with the default window bits, a raw stream (as a zip
// member holds it) with -MAX_WBITS. Here in the header so that a fuzz target, built without
// the test support, writes its streams the same way.
inline std::string deflated(std::string_view bytes, int window_bits) {
  z_stream z{};
  deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, window_bits, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&z, bytes.size()) + 64, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}
// One gzip stream of the bytes.
inline std::string gzip(std::string_view bytes) { return deflated(bytes, 16 + MAX_WBITS); }

}  // namespace support
