// The small value types through which the model speaks to the change cycle: the requests
// it wants made of the yard, the kinds of periodic read with their freshness stamps, the
// three modes of a yard's window and the selected row.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "json/json.h"
#include "settings/mode.h"
#include "util/result.h"

namespace model {

// One request for the effects runner. Its kind is the alternative it holds.
struct Effect {
  struct Conversation {
    std::uint64_t after = 0;
    std::string party;
    bool operator==(const Conversation&) const = default;
  };
  struct ConversationPage {
    std::uint64_t before = 0;
    std::string party;
    bool operator==(const ConversationPage&) const = default;
  };
  struct AckInbox {
    std::uint64_t through = 0;
    bool operator==(const AckInbox&) const = default;
  };
  struct Crew { bool operator==(const Crew&) const = default; };
  struct Peers { bool operator==(const Peers&) const = default; };
  struct Users { bool operator==(const Users&) const = default; };
  struct Notifications { bool operator==(const Notifications&) const = default; };
  struct AckNotifications {
    std::uint64_t through = 0;
    bool operator==(const AckNotifications&) const = default;
  };
  struct Asks { bool operator==(const Asks&) const = default; };
  struct Arrivals { bool operator==(const Arrivals&) const = default; };
  struct Flows { bool operator==(const Flows&) const = default; };
  struct Grants { bool operator==(const Grants&) const = default; };
  struct Teammates { bool operator==(const Teammates&) const = default; };
  struct Pairing { bool operator==(const Pairing&) const = default; };
  struct Telemetry { bool operator==(const Telemetry&) const = default; };
  struct TimetableNews {
    std::uint64_t after = 0;
    std::uint64_t through = 0;
    bool operator==(const TimetableNews&) const = default;
  };
  struct Bead {
    std::string name;
    bool operator==(const Bead&) const = default;
  };
  struct Beads {
    std::vector<std::string> names;
    bool operator==(const Beads&) const = default;
  };
  struct DeliveryFiles {
    std::vector<std::uint64_t> seqs;
    bool operator==(const DeliveryFiles&) const = default;
  };

  using Value = std::variant<Conversation, ConversationPage, AckInbox, Crew, Peers, Users,
                             Notifications, AckNotifications, Asks, Arrivals, Flows, Grants,
                             Teammates, Pairing, Telemetry, TimetableNews, Bead, Beads,
                             DeliveryFiles>;

  // The kinds, in the order of the alternatives (effect.cpp checks that the two agree).
  enum class Kind : std::uint8_t {
    Conversation,
    ConversationPage,
    AckInbox,
    Crew,
    Peers,
    Users,
    Notifications,
    AckNotifications,
    Asks,
    Arrivals,
    Flows,
    Grants,
    Teammates,
    Pairing,
    Telemetry,
    TimetableNews,
    Bead,
    Beads,
    DeliveryFiles,
  };

  Value value;

  template <class T>
    requires std::is_constructible_v<Value, T&&>
  Effect(T&& v) : value(std::forward<T>(v)) {}  // NOLINT: implicit by design

  Kind kind() const noexcept { return static_cast<Kind>(value.index()); }
  template <class T>
  const T* as() const noexcept {
    return std::get_if<T>(&value);
  }
  bool operator==(const Effect&) const = default;
};

using Effects = std::vector<Effect>;

// A short text of an effect ("Bead(cab-1)"), for logs and test failures.
std::string describe(const Effect& e);
void PrintTo(const Effect& e, std::ostream* os);

// The kind of a periodic read; only used as a map key.
enum class Read : std::uint8_t {
  Crew,
  Peers,
  Users,
  Notifications,
  Asks,
  Arrivals,
  Flows,
  Grants,
  Teammates,
  Pairing,
  Telemetry,
};

// The periodic read an effect is, when it is one: the eleven kinds that carry no arguments.
std::optional<Read> read_of(const Effect& e);

// The stamps of one yard's periodic reads: a result is applied only when it is newer than
// the last one applied of its kind and was started after the model was last rebuilt.
// The maps carry a suffix so that the two rules can carry the plain names.
struct Reads {
  // The stamp of the newest applied result of each kind.
  std::map<Read, std::uint64_t> fresh_stamps;
  // The kinds whose failure was reported and not yet retried, with the failed stamp.
  std::map<Read, std::uint64_t> failed_stamps;
  // The last stamp handed out.
  std::uint64_t next = 0;
  // Stamps at or below this were started before the last rebuild, and are stale.
  std::uint64_t base = 0;

  // Whether a result with this stamp is to be applied; records it when it is.
  bool fresh(Read kind, std::uint64_t stamp);
  // Whether a failure with this stamp is to be reported and retried; records it when it is.
  bool failed(Read kind, std::uint64_t stamp);
  // The change cycle calls this when it retries a failed read.
  void retrying(Read kind) { failed_stamps.erase(kind); }
  // The stamp of the next periodic read started.
  std::uint64_t stamp() { return ++next; }
  bool operator==(const Reads&) const = default;
};

// The modes and their words are the settings' (a yard's mode is kept there); the model's
// names for them are these.
using settings::Mode;
using settings::mode_word;
using settings::mode_of_word;
using settings::read_mode;
using settings::mode_json;

// The three kinds of notification the settings switch on and off.
enum class Kind : std::uint8_t { Mail = 0, Decisions = 1, Notices = 2 };

// The selected row of a mode. The order of the alternatives is the variant's number.
struct Selected {
  struct Decision {
    std::string bead;
    bool operator==(const Decision&) const = default;
  };
  struct Decided {
    std::string bead;
    std::uint64_t ask = 0;
    bool operator==(const Decided&) const = default;
  };
  struct Grants { bool operator==(const Grants&) const = default; };
  struct Teammates { bool operator==(const Teammates&) const = default; };
  struct Pairing { bool operator==(const Pairing&) const = default; };
  struct Conversation {
    std::string name;
    bool operator==(const Conversation&) const = default;
  };
  struct Yard { bool operator==(const Yard&) const = default; };
  struct Arrivals { bool operator==(const Arrivals&) const = default; };
  struct Line {
    std::string name;
    bool operator==(const Line&) const = default;
  };
  struct NoLine { bool operator==(const NoLine&) const = default; };
  struct Bead {
    std::string name;
    bool operator==(const Bead&) const = default;
  };

  using Value = std::variant<Decision, Decided, Grants, Teammates, Pairing, Conversation, Yard,
                             Arrivals, Line, NoLine, Bead>;
  Value value;

  template <class T>
    requires std::is_constructible_v<Value, T&&>
  Selected(T&& v) : value(std::forward<T>(v)) {}  // NOLINT: implicit by design

  std::size_t variant() const noexcept { return value.index(); }
  template <class T>
  const T* as() const noexcept {
    return std::get_if<T>(&value);
  }
  template <class T>
  bool is() const noexcept {
    return std::holds_alternative<T>(value);
  }
  bool operator==(const Selected&) const = default;
};

std::string describe(const Selected& s);
void PrintTo(const Selected& s, std::ostream* os);

}  // namespace model
