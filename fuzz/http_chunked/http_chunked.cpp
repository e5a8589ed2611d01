// The chunked body reader over arbitrary bytes after a chunked head.
#include <cstddef>
#include <cstdint>

#include "../http_head/feed.h"
#include "api/http.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
  bytes.append(reinterpret_cast<const char*>(data), size);
  fuzzing::Feed feed(std::move(bytes));
  auto answer = api::respond_with_location(feed.conn());
  if (!answer.ok()) __builtin_trap();  // the head is a good one
  auto body = api::read_all(answer->body, 1 << 16);
  if (body.ok() && body->size() > (1 << 16)) __builtin_trap();
  return 0;
}
