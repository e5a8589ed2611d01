// The session's record of what was asked and what to say back: the pieces heard since the
// last request, the requests in flight, the delegations waiting and the answers held back.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "voice/words.h"

namespace voice {

// One request in flight.
struct Flight {
  struct Delegated {
    std::string id;  // the service's delegation id
    bool operator==(const Delegated&) const = default;
  };
  struct Undelegated {
    bool operator==(const Undelegated&) const = default;
  };
  struct Typed {
    bool operator==(const Typed&) const = default;
  };
  std::variant<Delegated, Undelegated, Typed> value;
  bool operator==(const Flight&) const = default;
};

// One append event to send.
struct Append {
  std::string event_id;
  std::string content;
  std::optional<std::string> delegation_id;
  bool thinking = false;
  bool operator==(const Append&) const = default;
};

// One thing for the session to carry out.
struct Step {
  struct Say {  // the window sends the text as mail to the counterpart
    std::string text;
    bool operator==(const Say&) const = default;
  };
  struct Append {  // sent to the service
    voice::Append append;
    bool operator==(const Append&) const = default;
  };
  struct Taken {  // the heard pieces were taken; the window empties its caption
    bool operator==(const Taken&) const = default;
  };
  std::variant<Say, Append, Taken> value;
  bool operator==(const Step&) const = default;
};

using Steps = std::vector<Step>;

// The longest chunk of one spoken append, in bytes.
inline constexpr std::size_t CHUNK_BYTES = 400;

struct Book {
  std::optional<std::uint64_t> last_end;
  std::vector<Piece> heard;
  std::deque<Flight> flights;
  std::deque<std::string> pending;
  std::deque<std::pair<std::string, bool>> held;  // the text, and whether it was an answer
  std::optional<std::string> last_answer;
  std::uint64_t count = 0;
  bool hearing = false;

  // The next numbered event: "xq-{}".
  voice::Append append(bool thinking, std::optional<std::string> delegation_id, std::string content);
  // Closes the oldest flight with an answer (true) or a refusal; none when no flight is open.
  std::optional<Steps> close(std::string_view text, bool answer);
  // The appends that make the voice say the text, in chunks of at most 400 bytes.
  Steps say_as(const std::optional<std::string>& delegation_id, std::string_view text);
  // What was heard since the last settle becomes a request, or a wish to hear it again.
  Steps settle(const std::optional<std::string>& delegation_id);
};

}  // namespace voice
