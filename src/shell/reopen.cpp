#include "shell/reopen.h"

#include "shell/app.h"

#include "dock/dock.h"

#include <QSocketNotifier>
#include <QTimer>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

namespace shell {
namespace {

using Clock = std::chrono::steady_clock;

// A line, its newline included, is shorter than this.
constexpr std::size_t MAX_LINE = 600;
constexpr int BACKLOG = 50;
constexpr std::string_view ASK = "reopen";
constexpr std::string_view SHOWN = "shown\n";

// Closes the descriptor it holds.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&&) = delete;
  ~Fd() { reset(); }

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  int release() { return std::exchange(fd_, -1); }
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

bool private_folder(const std::string& path) {
  struct stat st{};
  if (lstat(path.c_str(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

// Holds an exclusive lock on a file beside the socket while one start decides whether it
// is the first, so two starting together do not both listen.
class StartLock {
 public:
  explicit StartLock(const std::string& path)
      : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600)) {
    if (fd_ && ::flock(fd_.get(), LOCK_EX) != 0) fd_.reset();
  }

 private:
  Fd fd_;
};

enum class Found { nothing, ours, foreign };

Found what_is_at(const std::string& path) {
  struct stat st{};
  if (lstat(path.c_str(), &st) != 0) return errno == ENOENT ? Found::nothing : Found::foreign;
  if (S_ISSOCK(st.st_mode) && st.st_uid == geteuid()) return Found::ours;
  return Found::foreign;
}

std::optional<sockaddr_un> address_of(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof address.sun_path) return std::nullopt;
  std::memcpy(address.sun_path, path.data(), path.size());
  return address;
}

const sockaddr* as_sockaddr(const sockaddr_un& address) { return reinterpret_cast<const sockaddr*>(&address); }

// Waits up to the limit until the descriptor is ready for `events`.
bool wait_for(int fd, short events, std::chrono::milliseconds limit) {
  const Clock::time_point deadline = Clock::now() + limit;
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    pollfd ready{fd, events, 0};
    const int n = ::poll(&ready, 1, static_cast<int>(std::max<decltype(left)>(left, 0)));
    if (n < 0 && errno == EINTR) continue;
    return n > 0;
  }
}

// Sends it all, waiting up to the limit each time the socket has no room.
bool send_all(int fd, std::string_view bytes, std::chrono::milliseconds limit) {
  while (!bytes.empty()) {
    const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EAGAIN) {
      if (!wait_for(fd, POLLOUT, limit)) return false;
    } else if (n == 0 || errno != EINTR) {
      return false;
    }
  }
  return true;
}

enum class Reached { connected, nobody, busy };

// A listener whose queue stays full for the whole limit is there but busy; one that
// refuses, or a name with nothing behind it, is nobody.
Reached connect_within(int fd, const sockaddr_un& address, std::chrono::milliseconds limit) {
  // A Unix stream connect waits for room at the listener up to the send time-out (never
  // zero, which would be no time-out at all).
  const auto us = std::chrono::duration_cast<std::chrono::microseconds>(
      std::max(limit, std::chrono::milliseconds(1))).count();
  const timeval wait{static_cast<time_t>(us / 1000000), static_cast<suseconds_t>(us % 1000000)};
  if (::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait) != 0) return Reached::busy;
  for (;;) {
    if (::connect(fd, as_sockaddr(address), sizeof address) == 0) return Reached::connected;
    if (errno == EINTR) continue;
    return errno == EAGAIN ? Reached::busy : Reached::nobody;
  }
}

// One later start's connection, read without blocking until it has said its line, and
// dropped when it has not within the limit.
class Caller : public QObject {
 public:
  Caller(Fd fd, const std::function<void(const std::string&)>& on_reopen, std::chrono::milliseconds limit,
         QObject* parent)
      : QObject(parent),
        fd_(std::move(fd)),
        on_reopen_(on_reopen),
        readable_(new QSocketNotifier(fd_.get(), QSocketNotifier::Read, this)) {
    connect(readable_, &QSocketNotifier::activated, this, &Caller::read);
    QTimer::singleShot(limit, this, &Caller::end);
  }

 private:
  void read() {
    if (take() == Took::ended) {
      end();
      return;
    }
    const std::size_t newline = got_.find('\n');
    if (newline == std::string::npos) {
      if (got_.size() >= MAX_LINE - 1) end();
      return;
    }
    if (newline + 1 >= MAX_LINE) {
      end();
      return;
    }
    answer(std::string_view(got_).substr(0, newline));
  }

  enum class Took { waiting, ended };

  // Reads what has arrived, up to a little past the longest line; `ended` once the peer
  // has gone without a whole line.
  Took take() {
    char buffer[1024];
    while (got_.size() < MAX_LINE) {
      const ssize_t n = ::recv(fd_.get(), buffer, sizeof buffer, MSG_DONTWAIT);
      if (n > 0) {
        got_.append(buffer, static_cast<std::size_t>(n));
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else if (n < 0 && errno == EAGAIN) {
        break;
      } else {
        return got_.find('\n') == std::string::npos ? Took::ended : Took::waiting;
      }
    }
    return Took::waiting;
  }

  void answer(std::string_view line) {
    std::string token;
    if (line.size() > ASK.size() && line.starts_with(ASK) && line[ASK.size()] == ' ') {
      token = activation_token([&](const char*) -> std::optional<std::string> {
        return std::string(line.substr(ASK.size() + 1));
      });
    } else if (line != ASK) {
      end();
      return;
    }
    // Nothing more is read from this peer, even should the handler run events.
    readable_->setEnabled(false);
    on_reopen_(token);
    (void)::send(fd_.get(), SHOWN.data(), SHOWN.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    end();
  }

  void end() {
    readable_->setEnabled(false);
    fd_.reset();
    deleteLater();
  }

  Fd fd_;
  const std::function<void(const std::string&)>& on_reopen_;
  QSocketNotifier* readable_;
  std::string got_;
};

}  // namespace

util::Result<std::string> reopen_socket_path(const Getenv& env) {
  const auto runtime = env("XDG_RUNTIME_DIR");
  if (runtime && !runtime->empty() && (*runtime)[0] == '/' && private_folder(*runtime)) {
    return *runtime + "/" + NAME + ".reopen";
  }
  auto temp = env("TMPDIR");
  const std::string base = temp && !temp->empty() && (*temp)[0] == '/' ? *temp : std::string("/tmp");
  const std::string folder = base + "/" + NAME + "-" + std::to_string(geteuid());
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    return util::err("cannot make the folder " + folder + ": " + std::strerror(errno));
  }
  if (!private_folder(folder)) {
    return util::err("the folder " + folder + " is not this user's alone");
  }
  return folder + "/reopen";
}

bool peer_is_this_user(int fd) {
  struct ucred cred{};
  socklen_t size = sizeof cred;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0) return false;
  return cred.uid == geteuid();
}

std::string activation_token(const Getenv& env) {
  const auto token = env("XDG_ACTIVATION_TOKEN");
  return token ? dock::usable_token(*token) : std::string();
}

Reopen::Reopen(std::string socket_path, std::function<void(const std::string&)> on_reopen,
               std::chrono::milliseconds answer_limit)
    : path_(std::move(socket_path)), on_reopen_(std::move(on_reopen)), limit_(answer_limit) {}

Reopen::~Reopen() {
  if (listener_ < 0) return;
  delete listening_;
  ::close(listener_);
  // The name goes with the program that listened on it.
  ::unlink(path_.c_str());
}

Reopen::Outcome Reopen::start(const std::string& token) {
  StartLock lock(path_ + ".lock");
  switch (what_is_at(path_)) {
    case Found::foreign:
      // Something that is not our socket holds the name; leave it alone.
      return Outcome::alone;
    case Found::ours:
      switch (hand_over(token)) {
        case Tried::handed_over:
          return Outcome::handed_over;
        case Tried::unanswered:
          // A program is there but did not answer; do not take its name from it.
          return Outcome::alone;
        case Tried::nobody:
          // Left behind by a program that ended without removing it.
          ::unlink(path_.c_str());
          break;
      }
      break;
    case Found::nothing:
      break;
  }
  return listen() ? Outcome::listening : Outcome::alone;
}

bool Reopen::listen() {
  const auto address = address_of(path_);
  if (!address) return false;
  Fd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!fd || ::bind(fd.get(), as_sockaddr(*address), sizeof *address) != 0) return false;
  // Only this user may connect, as only this user may enter the folder.
  if (::chmod(path_.c_str(), S_IRWXU) != 0 || ::listen(fd.get(), BACKLOG) != 0) {
    ::unlink(path_.c_str());
    return false;
  }
  listener_ = fd.release();
  listening_ = new QSocketNotifier(listener_, QSocketNotifier::Read, this);
  connect(listening_, &QSocketNotifier::activated, this, &Reopen::accept);
  return true;
}

Reopen::Tried Reopen::hand_over(const std::string& token) {
  const auto address = address_of(path_);
  if (!address) return Tried::nobody;
  const Fd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  // Without a socket of its own this start learns nothing of the other program.
  if (!fd) return Tried::unanswered;
  switch (connect_within(fd.get(), *address, limit_)) {
    case Reached::connected:
      break;
    case Reached::nobody:
      return Tried::nobody;
    case Reached::busy:
      return Tried::unanswered;
  }
  if (!peer_is_this_user(fd.get())) return Tried::unanswered;
  std::string ask(ASK);
  if (!token.empty()) ask += ' ' + token;
  ask += '\n';
  if (!send_all(fd.get(), ask, limit_)) return Tried::unanswered;
  std::string answer;
  char buffer[256];
  while (answer.find('\n') == std::string::npos && answer.size() < MAX_LINE) {
    if (!wait_for(fd.get(), POLLIN, limit_)) break;
    const ssize_t n = ::recv(fd.get(), buffer, sizeof buffer, MSG_DONTWAIT);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) break;
    answer.append(buffer, static_cast<std::size_t>(n));
  }
  return answer == SHOWN ? Tried::handed_over : Tried::unanswered;
}

void Reopen::accept() {
  for (;;) {
    Fd peer(::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
    if (!peer) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;  // none left, or none that can be taken now: the next notice tries again
    }
    if (!peer_is_this_user(peer.get())) continue;
    new Caller(std::move(peer), on_reopen_, limit_, this);
  }
}

}  // namespace shell
