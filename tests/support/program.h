// Runs a program to its end with exactly the given argument vector (its own first word
// included) and environment, and collects what it wrote.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

namespace support {

struct Ran {
  int status = -1;   // exit status, or -1 when it did not exit normally
  bool ended = false;  // false when it was killed at the limit
  std::string out;
  std::string err;
};

inline std::vector<char*> c_words(std::vector<std::string>& words) {
  std::vector<char*> out;
  for (auto& w : words) out.push_back(w.data());
  out.push_back(nullptr);
  return out;
}

// Starts the program; answers its pid, or -1. Its output goes to the given descriptors
// (-1 leaves them as this process has them).
inline pid_t spawn(const std::string& path, std::vector<std::string> argv, std::vector<std::string> env,
                   int out_fd = -1, int err_fd = -1) {
  auto args = c_words(argv);
  auto envp = c_words(env);
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (out_fd >= 0) ::dup2(out_fd, 1);
    if (err_fd >= 0) ::dup2(err_fd, 2);
    const int null = ::open("/dev/null", O_RDONLY);
    if (null >= 0) ::dup2(null, 0);
    ::execve(path.c_str(), args.data(), envp.data());
    ::_exit(127);
  }
  return pid;
}

// Runs the program to its end; kills it when it runs past `limit`, which only bounds a
// run that has gone wrong.
inline Ran run(const std::string& path, std::vector<std::string> argv, std::vector<std::string> env,
               std::chrono::milliseconds limit = std::chrono::seconds(20)) {
  int out[2], err[2];
  if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return {};
  const pid_t pid = spawn(path, std::move(argv), std::move(env), out[1], err[1]);
  ::close(out[1]);
  ::close(err[1]);
  Ran ran;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  int open = 2;
  while (open > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      ::kill(pid, SIGKILL);
      break;
    }
    if (::poll(fds, 2, static_cast<int>(left.count())) < 0) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      char buf[4096];
      const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
      if (n <= 0) {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      } else {
        (i == 0 ? ran.out : ran.err).append(buf, static_cast<std::size_t>(n));
      }
    }
  }
  for (auto& f : fds) {
    if (f.fd >= 0) ::close(f.fd);
  }
  int wstatus = 0;
  ::waitpid(pid, &wstatus, 0);
  ran.ended = WIFEXITED(wstatus);
  ran.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  return ran;
}

}  // namespace support
