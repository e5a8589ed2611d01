// The errors of yard exchanges: an I/O failure below, and the nine cases the operator reads.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace api {

// A failure of the platform's input or output, with its own one-line description.
struct IoError {
  enum class Kind : std::uint8_t {
    Other,
    TimedOut,
    WouldBlock,
    UnexpectedEof,
    InvalidData,
    InvalidInput,
    Refused,
    NotFound,
    TooLong,  // an answer past the reader's cap
  };
  Kind kind = Kind::Other;
  std::string text;

  // From an errno value, worded by the system.
  static IoError from_errno(int code);
  static IoError eof() { return {Kind::UnexpectedEof, "the connection ended early"}; }

  // What a read, a write or a connect past its time-out gives.
  bool timed_out() const noexcept { return kind == Kind::TimedOut || kind == Kind::WouldBlock; }
  bool operator==(const IoError&) const = default;
};

// The error of every yard call and of the plain operations.
struct Error {
  struct Down {
    IoError io;
    bool operator==(const Down&) const = default;
  };
  struct Slow {
    bool retrying = false;  // the request is one that is safe to repeat
    bool sent = false;      // the request was written whole before time ran out
    bool operator==(const Slow&) const = default;
  };
  struct Refused {
    std::string code;
    std::string message;
    bool operator==(const Refused&) const = default;
  };
  struct Unreadable {
    std::string text;
    bool operator==(const Unreadable&) const = default;
  };
  struct NotLetIn {
    bool operator==(const NotLetIn&) const = default;
  };
  struct SignedOut {
    bool operator==(const SignedOut&) const = default;
  };
  struct Gateway {
    bool operator==(const Gateway&) const = default;
  };
  struct NoYard {
    bool operator==(const NoYard&) const = default;
  };
  struct Quiet {
    bool operator==(const Quiet&) const = default;
  };
  using Case = std::variant<Down, Slow, Refused, Unreadable, NotLetIn, SignedOut, Gateway, NoYard, Quiet>;

  Case value;

  Error(Down c) : value(std::move(c)) {}        // NOLINT: a case is an error
  Error(Slow c) : value(c) {}                   // NOLINT
  Error(Refused c) : value(std::move(c)) {}     // NOLINT
  Error(Unreadable c) : value(std::move(c)) {}  // NOLINT
  Error(NotLetIn c) : value(c) {}               // NOLINT
  Error(SignedOut c) : value(c) {}              // NOLINT
  Error(Gateway c) : value(c) {}                // NOLINT
  Error(NoYard c) : value(c) {}                 // NOLINT
  Error(Quiet c) : value(c) {}                  // NOLINT

  template <class T>
  bool is() const noexcept {
    return std::holds_alternative<T>(value);
  }
  template <class T>
  const T* get() const noexcept {
    return std::get_if<T>(&value);
  }
  // The yard's refusal, when this is one.
  const Refused* refusal() const noexcept { return get<Refused>(); }
  // A refusal with exactly this code.
  bool refused_with(std::string_view code) const noexcept {
    const Refused* r = refusal();
    return r != nullptr && r->code == code;
  }
  // Down because of a time-out.
  bool down_timed_out() const noexcept {
    const Down* d = get<Down>();
    return d != nullptr && d->io.timed_out();
  }

  // The one sentence the operator reads.
  std::string to_string() const;
  // The outcome word of the log line.
  std::string_view outcome() const noexcept;

  bool operator==(const Error&) const = default;
};

// Slow (with `sent` set) for a time-out after the request was written, else Down.
Error slow_or_down(IoError io, bool retrying);
// Before the request was written: a Down that timed out becomes Slow with nothing sent.
Error connect_error(Error e, bool retrying);
// A failed answer to a request not safe to repeat: a Down that timed out becomes Slow, sent.
Error after_sending(Error e);
Error refused(std::string code, std::string message);

// The sentence of an edge's error body: {"error": "..."} and no other key, "edge: " removed.
std::optional<std::string> edge_sentence(std::string_view body);
// Refused "no_yard" with the body's edge sentence, when it has one.
std::optional<Error> no_yard(std::string_view body);
// An edge's refusal of a call by its status and "x-edge-refusal" value.
std::optional<Error> edge_call_refusal(std::uint16_t status, const std::optional<std::string>& refusal,
                                       std::string_view body);

// What is known of one request when it fails.
struct Sent {
  std::optional<std::chrono::milliseconds> timeout;
  std::string method;
  std::string path;
  std::optional<std::string> request;
  bool answered = false;
  std::uint16_t status = 0;

  // The log line of a failed call.
  std::string line(const Error& e) const;
  // Logs the line and hands back the error.
  Error failed(Error e) const;
};

}  // namespace api
