// shuntr's interactive harness login: JSON lines both ways with a running child.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "fetch/child.h"
#include "json/json.h"
#include "setup/shuntr.h"
#include "util/channel.h"
#include "util/result.h"

namespace setup {

// One thing the login wants of the operator, or its end.
struct Need {
  struct OpenUrl {
    std::string url;
    bool operator==(const OpenUrl&) const = default;
  };
  struct Input {
    std::string text;
    bool operator==(const Input&) const = default;
  };
  struct Confirm {
    std::string text;
    bool operator==(const Confirm&) const = default;
  };
  struct Choose {
    std::string text;
    std::vector<std::string> options;
    bool operator==(const Choose&) const = default;
  };
  struct Done {
    std::string output;
    bool proved = false;
    bool operator==(const Done&) const = default;
  };
  struct Error {
    std::string sentence;
    bool operator==(const Error&) const = default;
  };
  std::variant<OpenUrl, Input, Confirm, Choose, Done, Error> value;

  // The need one output line holds, or none for a line to ignore.
  static std::optional<Need> read(std::string_view line);
  // Done and Error end the login.
  bool ends() const { return std::holds_alternative<Done>(value) || std::holds_alternative<Error>(value); }
  bool operator==(const Need&) const = default;
};

// The longest output line read; a longer one is skipped up to its line feed.
inline constexpr std::size_t LOGIN_LINE_MAX = 1 << 20;

// How a dropped login is stopped; the defaults are the product's.
struct LoginTiming {
  std::chrono::milliseconds stop{10'000};  // after its input is closed
  std::chrono::milliseconds poll{50};
  fetch::BusyRetry busy;
};

// One running harness login. Dropping it ends the login: its input is closed, and the child
// is given `stop` to end before its whole group is killed, without waiting here.
class Login {
 public:
  static util::Result<Login> start(const Shuntr& shuntr, const std::string& harness, const LoginTiming& timing = {});

  Login(Login&&) noexcept = default;
  Login& operator=(Login&&) noexcept;
  Login(const Login&) = delete;
  ~Login();

  util::Status<std::string> input(std::string text);
  util::Status<std::string> choose(std::string option);
  util::Status<std::string> confirm(bool yes);
  // Writes the value's compact JSON and a line feed to the login's input.
  util::Status<std::string> say(const json::Value& value);

  // What the login wants, in order; clone it to await needs elsewhere.
  util::Receiver<Need> needs;

 private:
  Login(fetch::Child child, util::Receiver<Need> needs, LoginTiming timing)
      : needs(std::move(needs)), child_(std::move(child)), timing_(timing) {}
  void stop();

  fetch::Child child_;
  LoginTiming timing_;
};

}  // namespace setup
