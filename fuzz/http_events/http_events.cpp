// The event stream's line reader over arbitrary bytes of a stream framed until close.
#include <cstddef>
#include <cstdint>

#include "../http_head/feed.h"
#include "api/http.h"
#include "api/stream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes = "HTTP/1.1 200 OK\r\n\r\n";
  bytes.append(reinterpret_cast<const char*>(data), size);
  fuzzing::Feed feed(std::move(bytes));
  auto answer = api::respond_with_location(feed.conn());
  if (!answer.ok()) __builtin_trap();
  // A small cap so that the skipping of long lines is reached too.
  api::Events events(std::move(answer->body), api::EventStop(), 256);
  for (std::size_t steps = 0; steps <= size + 1; ++steps) {
    auto step = events.next();
    if (!step) return 0;
    if (step->ok()) (void)(*step)->text("x");
  }
  __builtin_trap();  // every step consumes input: the stream must have ended
}
