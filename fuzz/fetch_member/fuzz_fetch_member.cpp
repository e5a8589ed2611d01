// Any bytes as a downloaded archive: the reader refuses or gives a member, never more than
// the archive could hold, and a member it gives is what a second reading gives.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fetch/member.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // The first byte chooses the member's name, so names with a prefix are reached too.
  std::string_view name = size > 0 && data[0] % 2 ? "pkg/tool" : "tool";
  auto got = fetch::member(bytes, name);
  if (got.ok()) {
    if (got->empty() || got->size() > fetch::UNPACKED_MAX) std::abort();
    auto again = fetch::member(bytes, name);
    if (!again.ok() || *again != *got) std::abort();
  } else if (got.error().empty()) {
    std::abort();
  }
  return 0;
}
