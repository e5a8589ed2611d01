// Any bytes as a downloaded archive: the reader refuses or gives a member, never more than
// the archive could hold, and a member it gives is what a second reading gives. Mutated
// gzip streams mostly fail their checksum, so half the inputs are gzipped here first, and
// the tar walk behind the decompression is reached too.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fetch/member.h"
#include "support/archive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte chooses the member's name (so names with a prefix are reached too) and
  // whether the rest is a tar to gzip or the archive itself.
  std::string_view name = data[0] & 1 ? "pkg/tool" : "tool";
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string archive = data[0] & 2 ? support::gzip(rest) : std::string(rest);
  auto got = fetch::member(archive, name);
  if (got.ok()) {
    if (got->empty() || got->size() > fetch::UNPACKED_MAX) std::abort();
    auto again = fetch::member(archive, name);
    if (!again.ok() || *again != *got) std::abort();
  } else if (got.error().empty()) {
    std::abort();
  }
  return 0;
}
