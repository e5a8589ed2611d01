#include "shell/reopen.h"

#include "shell/app.h"

#include <QByteArray>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace shell {
namespace {

constexpr qsizetype MAX_LINE = 600;
constexpr std::size_t MAX_TOKEN = 512;
const QByteArray ASK = "reopen";
const QByteArray SHOWN = "shown\n";

bool private_folder(const std::string& path) {
  struct stat st{};
  if (lstat(path.c_str(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

// Holds an exclusive lock on a file beside the socket while one start decides whether it
// is the first, so two starting together do not both listen.
class StartLock {
 public:
  explicit StartLock(const std::string& path) {
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ >= 0 && ::flock(fd_, LOCK_EX) != 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~StartLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  StartLock(const StartLock&) = delete;
  StartLock& operator=(const StartLock&) = delete;

 private:
  int fd_ = -1;
};

enum class Found { nothing, ours, foreign };

Found what_is_at(const std::string& path) {
  struct stat st{};
  if (lstat(path.c_str(), &st) != 0) return errno == ENOENT ? Found::nothing : Found::foreign;
  if (S_ISSOCK(st.st_mode) && st.st_uid == geteuid()) return Found::ours;
  return Found::foreign;
}

int ms(std::chrono::milliseconds limit) { return static_cast<int>(limit.count()); }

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
  if (!token || token->empty() || token->size() > MAX_TOKEN) return {};
  for (unsigned char c : *token) {
    if (c <= 0x20 || c >= 0x7f) return {};
  }
  return *token;
}

Reopen::Reopen(std::string socket_path, std::function<void(const std::string&)> on_reopen,
               std::chrono::milliseconds answer_limit)
    : path_(std::move(socket_path)), on_reopen_(std::move(on_reopen)), limit_(answer_limit) {}

Reopen::~Reopen() = default;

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
  server_ = std::make_unique<QLocalServer>();
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(QString::fromStdString(path_))) {
    server_.reset();
    return Outcome::alone;
  }
  connect(server_.get(), &QLocalServer::newConnection, this, &Reopen::accept);
  return Outcome::listening;
}

Reopen::Tried Reopen::hand_over(const std::string& token) {
  QLocalSocket socket;
  socket.connectToServer(QString::fromStdString(path_));
  if (!socket.waitForConnected(ms(limit_))) return Tried::nobody;
  if (!peer_is_this_user(static_cast<int>(socket.socketDescriptor()))) return Tried::unanswered;
  QByteArray ask = ASK;
  if (!token.empty()) ask += ' ' + QByteArray::fromStdString(token);
  socket.write(ask + '\n');
  if (!socket.waitForBytesWritten(ms(limit_))) return Tried::unanswered;
  QByteArray answer;
  while (!answer.contains('\n') && answer.size() < MAX_LINE) {
    if (!socket.waitForReadyRead(ms(limit_))) break;
    answer += socket.readAll();
  }
  return answer == SHOWN ? Tried::handed_over : Tried::unanswered;
}

void Reopen::accept() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    if (!peer_is_this_user(static_cast<int>(socket->socketDescriptor()))) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    serve(socket);
  }
}

void Reopen::serve(QLocalSocket* socket) {
  connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
  // A peer that never finishes its line is dropped.
  QTimer::singleShot(limit_, socket, [socket] { socket->abort(); });
  connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
    if (!socket->canReadLine()) {
      if (socket->bytesAvailable() > MAX_LINE) socket->abort();
      return;
    }
    QByteArray line = socket->readLine(MAX_LINE);
    if (!line.endsWith('\n')) {
      socket->abort();
      return;
    }
    line.chop(1);
    std::string token;
    if (line.startsWith(ASK + ' ')) {
      token = activation_token([&](const char*) -> std::optional<std::string> {
        return line.mid(ASK.size() + 1).toStdString();
      });
    } else if (line != ASK) {
      socket->abort();
      return;
    }
    on_reopen_(token);
    socket->write(SHOWN);
    socket->disconnectFromServer();
  });
}

}  // namespace shell
