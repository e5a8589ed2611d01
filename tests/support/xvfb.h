// A virtual X server of the test's own, for tests that need a real X display.
#pragma once

#include "support/unix_socket.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace support {

// Test servers take numbers from here up, above those of desktops and of servers people
// start by hand, so a test never lands on a display someone else is about to start.
inline constexpr int FIRST_TEST_DISPLAY = 200;
inline constexpr int LAST_TEST_DISPLAY = 999;

inline std::string x_lock_file(int n) { return "/tmp/.X" + std::to_string(n) + "-lock"; }
inline std::string x_socket(int n) { return "/tmp/.X11-unix/X" + std::to_string(n); }

// The process named by a display's lock file; 0 when there is none, -1 when it cannot be
// read yet (a server is writing it).
inline long x_lock_owner(int n) {
  FILE* f = std::fopen(x_lock_file(n).c_str(), "r");
  if (f == nullptr) return 0;
  long pid = -1;
  if (std::fscanf(f, "%ld", &pid) != 1 || pid <= 0) pid = -1;
  std::fclose(f);
  return pid;
}

// Whether a server holds display `n` or is starting on it: a lock file of a live process,
// or its socket.
inline bool display_held(int n) {
  const long owner = x_lock_owner(n);
  if (owner < 0 || (owner > 0 && (::kill(static_cast<pid_t>(owner), 0) == 0 || errno == EPERM))) return true;
  return ::access(x_socket(n).c_str(), F_OK) == 0;
}

// The first display number from `from` that no server holds; -1 when every one is taken.
inline int free_display(int from = FIRST_TEST_DISPLAY) {
  for (int n = from; n <= LAST_TEST_DISPLAY; ++n) {
    if (!display_held(n)) return n;
  }
  return -1;
}

// A display no server holds, for a test that must find nobody there: taken from the top
// of the range, away from the numbers the servers of other tests take.
inline std::string unused_display() {
  for (int n = LAST_TEST_DISPLAY; n >= FIRST_TEST_DISPLAY; --n) {
    if (!display_held(n)) return ":" + std::to_string(n);
  }
  return ":" + std::to_string(LAST_TEST_DISPLAY);
}

class Xvfb {
 public:
  // Takes the first free number; when another server takes it first, the next.
  Xvfb() {
    int n = free_display();
    for (int tries = 0; n >= 0 && tries < 20 && started_ == Started::Lost; ++tries, n = free_display(n + 1)) {
      started_ = start(n);
      if (started_ == Started::Up) display_ = ":" + std::to_string(n);
    }
  }
  ~Xvfb() { end(); }
  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;

  // Empty when the server did not start.
  const std::string& display() const { return display_; }

 private:
  enum class Started { Up, Lost, Failed };

  // Starts a server on display `n` and waits until it is the one that holds the number's
  // lock file and accepts clients. (With -displayfd the server takes no lock file, so a
  // server started for the same number elsewhere is not turned away.) Without -noreset it
  // would reset whenever its last client left, refusing the clients that come in that
  // moment.
  Started start(int n) {
    const std::string display = ":" + std::to_string(n);
    pid_ = ::fork();
    if (pid_ == 0) {
      const int null = ::open("/dev/null", O_RDWR);
      ::dup2(null, 0);
      ::dup2(null, 1);
      ::dup2(null, 2);
      ::execlp("Xvfb", "Xvfb", display.c_str(), "-noreset", "-nolisten", "tcp", "-screen", "0", "1280x1024x24",
               nullptr);
      ::_exit(127);
    }
    if (pid_ < 0) return Started::Failed;
    // The limit only ends a start that has gone wrong.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        // 127: there is no Xvfb to run; else another server holds the number.
        return WIFEXITED(status) && WEXITSTATUS(status) == 127 ? Started::Failed : Started::Lost;
      }
      if (x_lock_owner(n) == pid_ && can_connect(x_socket(n))) return Started::Up;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    end();
    return Started::Failed;
  }
  void end() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

  pid_t pid_ = -1;
  Started started_ = Started::Lost;
  std::string display_;
};

}  // namespace support
