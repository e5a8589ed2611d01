// Child programs: one way to start them, one way to watch them to their end.
//
// Every child starts through `started`: in a process group of its own (so the whole group can
// be stopped), with an empty signal mask, SIGPIPE at its default action (the program ignores
// it), only close-on-exec descriptors besides its three standard ones (so no child holds
// another's pipe open), and without the voice key in its environment.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "files/whole.h"
#include "util/result.h"

namespace fetch {

// The variable that holds the voice key; no child is given it.
inline constexpr std::string_view VOICE_KEY_VARIABLE = "CABWRIGHT_OPENAI_KEY";

// A prepared child-process command, not started.
struct Command {
  enum class Io { Null, Pipe };

  std::filesystem::path program;
  std::vector<std::string> args;  // after the program itself
  std::optional<std::string> path;  // the child's PATH; none keeps this process's
  std::vector<std::pair<std::string, std::string>> env;  // further variables set for it
  Io in = Io::Null;
  Io out = Io::Null;
  Io err = Io::Null;

  // The whole argument vector, the program first.
  std::vector<std::string> argv() const;
  // This process's environment with PATH and `env` set and the voice key removed.
  std::vector<std::string> environment() const;
};

// A running (or ended) child. It owns the parent's ends of its pipes; dropping it closes them
// and leaves the process alone.
class Child {
 public:
  Child() = default;
  Child(pid_t pid, int pidfd, int in, int out, int err) : pid_(pid), pidfd_(pidfd), in_(in), out_(out), err_(err) {}
  Child(Child&& o) noexcept;
  Child& operator=(Child&& o) noexcept;
  Child(const Child&) = delete;
  ~Child();

  pid_t pid() const { return pid_; }
  int pidfd() const { return pidfd_; }
  bool reaped() const { return reaped_; }
  void set_reaped(int wait_status) {
    reaped_ = true;
    wait_status_ = wait_status;
  }
  int wait_status() const { return wait_status_; }

  // The parent's ends; -1 when not piped or handed away.
  int in() const { return in_; }
  int out() const { return out_; }
  int err() const { return err_; }
  // Takes an end over: the caller closes it.
  int take_in() { return std::exchange(in_, -1); }
  int take_out() { return std::exchange(out_, -1); }
  int take_err() { return std::exchange(err_, -1); }
  void close_in();

 private:
  void close_all() noexcept;

  pid_t pid_ = -1;
  int pidfd_ = -1;
  int in_ = -1;
  int out_ = -1;
  int err_ = -1;
  bool reaped_ = false;
  int wait_status_ = 0;
};

// How a start that meets a program file still being written is retried.
struct BusyRetry {
  int more = 20;
  std::chrono::milliseconds pause{50};
};

// Starts the command; a program file that is busy is tried again as `retry` says. The error
// is the system's text for the last failure.
util::Result<Child, std::string> started(const Command& command, const BusyRetry& retry = {});

// Kills the child's whole process group, then the child, and reaps it; ignores every failure.
void stop_group(Child& child);

// The system's text for an errno value.
using files::error_text;

// What is kept of one output pipe: at most `cap` bytes, the first ones or (for `tail`) the
// last ones. What lies past the cap is read and dropped, so the child never blocks on a full
// pipe.
struct Sink {
  std::size_t cap = 0;
  bool tail = false;
  std::string bytes;
  void add(std::string_view piece);
};

// One output pipe being watched: its descriptor (taken over and closed by the watch), what
// is kept of it, and an optional listener that sees every piece as it is read.
struct Drain {
  int fd = -1;
  Sink sink;
  std::function<void(std::string_view)> piece;
  bool ended = false;  // the pipe reached its end
};

// How a watch ended.
struct Watched {
  enum class Case { Ended, Late, Lost };
  Case kind = Case::Ended;
  int wait_status = 0;  // Ended: as waitpid gives it
  std::string error;    // Lost: the system's text

  bool ended() const { return kind == Case::Ended; }
  // The exit code, or -1 for an end by a signal.
  int status() const;
  bool clean() const;  // exited with status 0
};

// Watches the child until it has ended, reading the drains meanwhile, and asking at least
// every `poll` whether it has ended. Past `limit` from `from` it answers Late with the child
// still running; the caller stops it. Once the child has been reaped, what the pipes still hold
// is taken without waiting for their end, so a grandchild that holds them cannot hold the
// watch. The drains' descriptors are closed when it returns.
Watched watch(Child& child, std::vector<Drain*> drains, std::chrono::nanoseconds limit,
              std::chrono::nanoseconds poll, std::chrono::steady_clock::time_point from);

// The exit as the platform's process library words it: "exit status: 3", "signal: 9 (SIGKILL)".
std::string exit_words(int wait_status);

}  // namespace fetch
