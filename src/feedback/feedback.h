// The feedback form's sending: the analytics project fixed when the program is built, and
// one message posted to it as one event. No Qt here; `send` blocks for one exchange.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "api/address.h"
#include "api/error.h"
#include "api/plain.h"

namespace feedback {

struct Project {
  api::Address address;
  std::string key;
  std::string survey;

  // The program's own, from the build's values; none without a key or a survey id, or
  // when the address does not read.
  static std::optional<Project> shuntr();
  // The same rule over given values.
  static std::optional<Project> of(std::string_view address, std::string_view key, std::string_view survey);
};

// Why a send failed; its sentence is `to_string`.
struct Refusal {
  struct NoRandom {
    bool operator==(const NoRandom&) const = default;
  };
  struct NoAnswer {
    api::IoError io;
    bool operator==(const NoAnswer&) const = default;
  };
  struct Slow {
    bool sent = false;
    bool operator==(const Slow&) const = default;
  };
  struct Status {
    std::uint16_t status = 0;
    bool operator==(const Status&) const = default;
  };
  struct Unreadable {
    std::string text;
    bool operator==(const Unreadable&) const = default;
  };
  std::variant<NoRandom, NoAnswer, Slow, Status, Unreadable> value;

  std::string to_string() const;
  bool operator==(const Refusal&) const = default;
};

using Bytes = std::array<std::uint8_t, 16>;
// Fills the bytes from the system's secure source; false when it fails.
using Random = std::function<bool(Bytes&)>;
Random secure_random();

// The bytes as a UUID text: 8, 4, 4, 4 and 12 lower-case hex digits joined by "-".
std::string uuid_of(const Bytes& bytes);
// The event's compact JSON for a message under the id.
std::string event_of(const Project& project, std::string_view id, std::string_view message, std::string_view email);

// Posts one message (trimmed) and the e-mail address (left out when blank) as "survey sent".
// Nothing when it was taken (status 200), else why not.
std::optional<Refusal> send(const Project& project, std::string_view message, std::string_view email,
                            const api::PlainTiming& timing = {}, const Random& random = secure_random());

}  // namespace feedback
