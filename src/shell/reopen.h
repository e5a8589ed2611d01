// A second start of the program hands itself to the running one, which brings its window
// forward, instead of opening a second window.
#pragma once

#include "shell/platform.h"
#include "util/result.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <string>

class QSocketNotifier;

namespace shell {

// The socket the running program listens on: in XDG_RUNTIME_DIR when that is a folder
// of this user's that nobody else may enter, else in a folder of this user's made for it
// under TMPDIR (or /tmp). The sentence says why there is none.
util::Result<std::string> reopen_socket_path(const Getenv& env);

// Whether the other end of a connected Unix socket runs as this user.
bool peer_is_this_user(int fd);

class Reopen : public QObject {
  Q_OBJECT

 public:
  enum class Outcome {
    listening,    // the first start: later starts reach `on_reopen`
    handed_over,  // a running program has brought its window forward; end this one
    alone,        // neither: run on without taking later starts
  };

  // `on_reopen` gets the activation token the later start was given (possibly empty).
  // `answer_limit` bounds every wait for the other program.
  Reopen(std::string socket_path, std::function<void(const std::string& token)> on_reopen,
         std::chrono::milliseconds answer_limit);
  ~Reopen() override;

  Outcome start(const std::string& token);

 private:
  enum class Tried { handed_over, nobody, unanswered };
  Tried hand_over(const std::string& token);
  bool listen();
  void accept();

  std::string path_;
  std::function<void(const std::string&)> on_reopen_;
  std::chrono::milliseconds limit_;
  int listener_ = -1;
  QSocketNotifier* listening_ = nullptr;  // a child of this
};

// The token a launcher gives for taking the keyboard, forwarded to the running program:
// XDG_ACTIVATION_TOKEN when it is plain printable text of a sane length, else empty.
std::string activation_token(const Getenv& env);

}  // namespace shell
