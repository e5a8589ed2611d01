// The answer head reader over arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "api/http.h"
#include "feed.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::Feed feed(std::string(reinterpret_cast<const char*>(data), size));
  auto answer = api::respond_with_location(feed.conn());
  if (answer.ok()) {
    char buf[4096];
    for (int i = 0; i < 64; ++i) {
      auto n = answer->body.read(buf, sizeof buf);
      if (!n.ok() || *n == 0) break;
    }
  } else {
    (void)answer.error().to_string();
  }
  return 0;
}
