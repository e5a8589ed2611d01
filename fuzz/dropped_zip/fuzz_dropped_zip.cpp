// Any bytes as a dropped zip: the reader never crashes, never holds more than the drop's
// ceiling, never lists more than the file limit plus the one entry that says so, and every
// file it gives unmarked holds exactly the size it claims.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "draft/dropped.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("cabwright-fuzz-" + std::to_string(::getpid()) + ".zip");
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  constexpr std::uint64_t cap = 65536, limit = 8;
  auto found = draft::dropped_as(path, true, cap, limit, 0, true);
  if (found.empty() || found.size() > limit + 1) std::abort();
  std::uint64_t held = 0;
  for (const auto& f : found) {
    held += f.bytes.size();
    if (f.refused && !f.bytes.empty()) std::abort();
    if (!f.refused && (f.bytes.size() != f.size || f.bytes.size() > cap)) std::abort();
    if (f.refused && f.refused->empty()) std::abort();
  }
  if (held > draft::drop_ceiling(true, cap, limit)) std::abort();
  return 0;
}
