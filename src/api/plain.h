// Plain HTTP operations beside the yard interface: a probe, a small read, a JSON post and
// a download with redirects. No yard headers, credentials or envelope.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "api/address.h"
#include "api/error.h"
#include "util/result.h"

namespace api {

// The limits of the plain operations; the defaults are the product's.
struct PlainTiming {
  std::chrono::milliseconds connect{10000};
  std::chrono::milliseconds write{30000};
  std::chrono::milliseconds read{30000};
  std::chrono::milliseconds whole{1800000};  // one download from its start
};

// Whether anything answers HTTP at the address, whatever the status.
bool answers(const Address& address, const PlainTiming& timing = {});

struct Document {
  std::uint16_t status = 0;
  std::string body;  // only for 200
};
// GET of a small document; a body past `limit` bytes is refused.
util::Result<Document, Error> read(const Address& address, std::string_view path, std::size_t limit,
                                   const PlainTiming& timing = {});
// POST of a JSON text; the answer's status.
util::Result<std::uint16_t, Error> post_json(const Address& address, std::string_view path, std::string_view text,
                                             const PlainTiming& timing = {});
// A file's bytes, following at most five redirects, never from https down to http.
util::Result<std::string, Error> download(std::string_view address, std::size_t limit, const PlainTiming& timing = {});

}  // namespace api
