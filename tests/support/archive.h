// A small tar and gzip writer for archive fixtures, with the knobs that make each fault.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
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
// One gzip stream of the bytes.
std::string gzip(const std::string& bytes);

}  // namespace support
