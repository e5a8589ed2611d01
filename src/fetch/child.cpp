#include "fetch/child.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

extern char** environ;

namespace fetch {

std::vector<std::string> Command::argv() const {
  std::vector<std::string> out;
  out.reserve(args.size() + 1);
  out.push_back(program.string());
  out.insert(out.end(), args.begin(), args.end());
  return out;
}

std::vector<std::string> Command::environment() const {
  auto named = [](std::string_view entry, std::string_view name) {
    return entry.size() > name.size() && entry.substr(0, name.size()) == name && entry[name.size()] == '=';
  };
  auto replaced = [&](std::string_view entry) {
    if (named(entry, VOICE_KEY_VARIABLE)) return true;
    if (path && named(entry, "PATH")) return true;
    return std::any_of(env.begin(), env.end(), [&](const auto& e) { return named(entry, e.first); });
  };
  std::vector<std::string> out;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    if (!replaced(*e)) out.emplace_back(*e);
  }
  if (path) out.push_back("PATH=" + *path);
  for (const auto& [name, value] : env) {
    if (name != VOICE_KEY_VARIABLE) out.push_back(name + "=" + value);
  }
  return out;
}

Child::Child(Child&& o) noexcept
    : pid_(std::exchange(o.pid_, -1)),
      pidfd_(std::exchange(o.pidfd_, -1)),
      in_(std::exchange(o.in_, -1)),
      out_(std::exchange(o.out_, -1)),
      err_(std::exchange(o.err_, -1)),
      reaped_(o.reaped_),
      wait_status_(o.wait_status_) {}

Child& Child::operator=(Child&& o) noexcept {
  if (this != &o) {
    close_all();
    pid_ = std::exchange(o.pid_, -1);
    pidfd_ = std::exchange(o.pidfd_, -1);
    in_ = std::exchange(o.in_, -1);
    out_ = std::exchange(o.out_, -1);
    err_ = std::exchange(o.err_, -1);
    reaped_ = o.reaped_;
    wait_status_ = o.wait_status_;
  }
  return *this;
}

Child::~Child() { close_all(); }

void Child::close_in() {
  if (in_ >= 0) ::close(std::exchange(in_, -1));
}

void Child::close_all() noexcept {
  for (int* fd : {&pidfd_, &in_, &out_, &err_}) {
    if (*fd >= 0) ::close(std::exchange(*fd, -1));
  }
}

namespace {

std::vector<char*> c_words(std::vector<std::string>& words) {
  std::vector<char*> out;
  out.reserve(words.size() + 1);
  for (auto& w : words) out.push_back(w.data());
  out.push_back(nullptr);
  return out;
}

// Both ends close on exec; the child's end is put in place by a dup2, which clears the flag
// on the copy only.
struct Pipe {
  int read = -1;
  int write = -1;
  ~Pipe() {
    if (read >= 0) ::close(read);
    if (write >= 0) ::close(write);
  }
};

int spawn_once(const Command& c, std::vector<std::string>& argv, std::vector<std::string>& envs, pid_t& pid,
               Pipe (&pipes)[3]) {
  for (int i = 0; i < 3; ++i) {
    Command::Io io = i == 0 ? c.in : i == 1 ? c.out : c.err;
    if (io == Command::Io::Pipe && pipes[i].read < 0) {
      int fds[2];
      if (::pipe2(fds, O_CLOEXEC) != 0) return errno;
      pipes[i].read = fds[0];
      pipes[i].write = fds[1];
    }
  }
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attr);
  for (int i = 0; i < 3; ++i) {
    Command::Io io = i == 0 ? c.in : i == 1 ? c.out : c.err;
    if (io == Command::Io::Null) {
      posix_spawn_file_actions_addopen(&actions, i, "/dev/null", i == 0 ? O_RDONLY : O_WRONLY, 0);
    } else {
      posix_spawn_file_actions_adddup2(&actions, i == 0 ? pipes[i].read : pipes[i].write, i);
    }
  }
  // Whatever this process was handed without close-on-exec stays out of the child too.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  sigset_t empty;
  sigemptyset(&empty);
  sigset_t pipe_signal;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  posix_spawnattr_setsigmask(&attr, &empty);
  posix_spawnattr_setsigdefault(&attr, &pipe_signal);
  posix_spawnattr_setpgroup(&attr, 0);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
  auto args = c_words(argv);
  auto envp = c_words(envs);
  int e = ::posix_spawn(&pid, c.program.c_str(), &actions, &attr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  return e;
}

int pidfd_of(pid_t pid) {
#ifdef SYS_pidfd_open
  long fd = ::syscall(SYS_pidfd_open, pid, 0);
  return fd < 0 ? -1 : static_cast<int>(fd);
#else
  (void)pid;
  return -1;
#endif
}

}  // namespace

util::Result<Child, std::string> started(const Command& command, const BusyRetry& retry) {
  std::vector<std::string> argv = command.argv();
  std::vector<std::string> envs = command.environment();
  Pipe pipes[3];
  pid_t pid = -1;
  int e = 0;
  for (int attempt = 0;; ++attempt) {
    e = spawn_once(command, argv, envs, pid, pipes);
    if (e != ETXTBSY || attempt >= retry.more) break;
    std::this_thread::sleep_for(retry.pause);
  }
  if (e != 0) return util::err(error_text(e));
  for (int i = 0; i < 3; ++i) {
    int& child_end = i == 0 ? pipes[i].read : pipes[i].write;
    if (child_end >= 0) ::close(std::exchange(child_end, -1));
  }
  return Child(pid, pidfd_of(pid), std::exchange(pipes[0].write, -1), std::exchange(pipes[1].read, -1),
               std::exchange(pipes[2].read, -1));
}

void stop_group(Child& child) {
  if (child.pid() <= 0 || child.reaped()) return;
  ::kill(-child.pid(), SIGKILL);
  ::kill(child.pid(), SIGKILL);
  int status = 0;
  while (::waitpid(child.pid(), &status, 0) < 0 && errno == EINTR) {
  }
  child.set_reaped(status);
}

void Sink::add(std::string_view piece) {
  if (!tail) {
    if (bytes.size() < cap) bytes.append(piece.substr(0, cap - bytes.size()));
    return;
  }
  bytes.append(piece);
  // Trimmed in steps, so a long stream of small pieces is not copied each time.
  if (bytes.size() > 2 * cap) bytes.erase(0, bytes.size() - cap);
}

int Watched::status() const {
  if (kind != Case::Ended || !WIFEXITED(wait_status)) return -1;
  return WEXITSTATUS(wait_status);
}

bool Watched::clean() const { return kind == Case::Ended && WIFEXITED(wait_status) && WEXITSTATUS(wait_status) == 0; }

std::string exit_words(int wait_status) {
  if (WIFEXITED(wait_status)) return "exit status: " + std::to_string(WEXITSTATUS(wait_status));
  if (WIFSIGNALED(wait_status)) {
    int sig = WTERMSIG(wait_status);
    const char* abbrev = ::sigabbrev_np(sig);
    return "signal: " + std::to_string(sig) + (abbrev ? " (SIG" + std::string(abbrev) + ")" : "");
  }
  return "unknown wait status: " + std::to_string(wait_status);
}

namespace {

// Reads what the pipe holds now, at most about `budget` bytes so that a fast writer cannot
// keep the watch from its other duties; false at its end or on an error.
bool read_ready(Drain& d, std::size_t budget) {
  char buf[4096];
  for (std::size_t read = 0; read < budget;) {
    ssize_t n = ::read(d.fd, buf, sizeof buf);
    if (n > 0) {
      std::string_view piece(buf, static_cast<std::size_t>(n));
      read += piece.size();
      d.sink.add(piece);
      if (d.piece) d.piece(piece);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    return false;  // the end, or a read error: what was read is kept
  }
  return true;
}

constexpr std::size_t ROUND = 1 << 20;

void close_drains(std::vector<Drain*>& drains) {
  for (Drain* d : drains) {
    if (d->fd >= 0) ::close(std::exchange(d->fd, -1));
  }
}

}  // namespace

Watched watch(Child& child, std::vector<Drain*> drains, std::chrono::nanoseconds limit, std::chrono::nanoseconds poll,
              std::chrono::steady_clock::time_point from) {
  using namespace std::chrono;
  for (Drain* d : drains) {
    if (d->fd >= 0) ::fcntl(d->fd, F_SETFL, ::fcntl(d->fd, F_GETFL) | O_NONBLOCK);
  }
  for (;;) {
    std::vector<pollfd> fds;
    std::vector<Drain*> open;
    for (Drain* d : drains) {
      if (d->fd >= 0 && !d->ended) {
        fds.push_back({d->fd, POLLIN, 0});
        open.push_back(d);
      }
    }
    if (child.pidfd() >= 0) fds.push_back({child.pidfd(), POLLIN, 0});
    auto left = limit - (steady_clock::now() - from);
    auto wait = std::clamp(std::min<nanoseconds>(poll, left), nanoseconds(0), poll);
    int ms = static_cast<int>(ceil<milliseconds>(wait).count());
    if (fds.empty()) {
      std::this_thread::sleep_for(wait);
    } else if (::poll(fds.data(), fds.size(), ms) > 0) {
      for (std::size_t i = 0; i < open.size(); ++i) {
        if (fds[i].revents != 0 && !read_ready(*open[i], ROUND)) open[i]->ended = true;
      }
    }
    int status = 0;
    pid_t r = ::waitpid(child.pid(), &status, WNOHANG);
    if (r < 0 && errno != EINTR) {
      Watched w{Watched::Case::Lost, 0, error_text(errno)};
      close_drains(drains);
      return w;
    }
    if (r == child.pid()) {
      child.set_reaped(status);
      for (Drain* d : drains) {
        if (d->fd >= 0 && !d->ended) read_ready(*d, ROUND);
      }
      close_drains(drains);
      return Watched{Watched::Case::Ended, status, {}};
    }
    if (steady_clock::now() - from > limit) {
      close_drains(drains);
      return Watched{Watched::Case::Late, 0, {}};
    }
  }
}

}  // namespace fetch
