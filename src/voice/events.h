// The speech service's event protocol: the JSON events the session sends, written compactly
// with their keys in order, and the events it reads.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "util/result.h"
#include "voice/book.h"
#include "voice/words.h"

namespace voice {

// The model the session asks for.
inline constexpr std::string_view MODEL = "gpt-live-1";

// The instructions for the counterpart's name (cleaned, at most 64 characters, else "them").
std::string instructions(std::string_view counterpart);

std::string start_event(std::string_view instructions);
// "session.input_audio.append": the samples little-endian in Base64.
std::string input_audio(std::span<const std::int16_t> samples);
// "session.thinking.append" or "session.commentary.append".
std::string append_event(const Append& append);
std::string close_event();

// One event of the service after reading.
struct Server {
  struct Started {
    std::optional<std::int64_t> expires_at;  // seconds since 1970
  };
  struct Heard {
    Piece piece;
  };
  struct Spoken {  // the transcript of the service's own speech
  };
  struct Audio {
    std::vector<std::int16_t> samples;
  };
  struct Delegated {
    std::string id;
  };
  struct Appended {
    std::optional<std::string> client_event_id;
  };
  struct Closed {
    std::string reason;
  };
  struct Error {
    std::string message;
    std::optional<std::string> client_event_id;
  };
  struct Other {
    std::string type;
  };
  std::variant<Started, Heard, Spoken, Audio, Delegated, Appended, Closed, Error, Other> value;
};

// The reason an event cannot be read is one of the fixed words of the session's log line.
util::Result<Server> read_event(std::string_view text);

}  // namespace voice
