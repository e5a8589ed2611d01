// A real HTTP/1.1 server for tests: over a Unix socket in a temporary folder, over
// 127.0.0.1, or with TLS. It records every raw request and answers from a script.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

typedef struct ssl_ctx_st SSL_CTX;
typedef struct ssl_st SSL;

namespace support {

struct Request {
  std::string raw;      // every byte as it came: head and body
  std::string head;     // up to and including the blank line
  std::string method;
  std::string target;   // the path with its query
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  // The value of the last header of this name (ASCII case ignored), or none.
  std::optional<std::string> header(std::string_view name) const;
  std::string path() const;  // the target without its query
};

// The server's side of one connection while a handler answers it.
class Peer {
 public:
  Peer(int fd, SSL* ssl, std::atomic<bool>* stopping) : fd_(fd), ssl_(ssl), stopping_(stopping) {}
  // Writes bytes; false once the client is gone.
  bool write(std::string_view bytes);
  // Waits until the client closes its side (or the server stops): a stall that ends
  // with the client's own time-out, without sleeping in the test.
  void hold();
  // Waits at most `limit` for the client to close; true when it did.
  bool hold_for(std::chrono::milliseconds limit);
  // Reads what the client sent, waiting at most `limit`: the count of bytes, 0 when nothing
  // came in time, -1 once the client is gone.
  long read(char* data, std::size_t size, std::chrono::milliseconds limit);
  int fd() const { return fd_; }
  const std::atomic<bool>& stopping() const { return *stopping_; }

 private:
  int fd_;
  SSL* ssl_;
  std::atomic<bool>* stopping_;
};

using Handler = std::function<void(const Request&, Peer&)>;

// Answers.
std::string http(int status, std::string_view body, std::string_view extra_headers = {},
                 std::string_view reason = "OK");
std::string chunked(int status, const std::vector<std::string>& chunks, std::string_view extra_headers = {});
std::string until_close(int status, std::string_view body, std::string_view extra_headers = {});
// A 200 answer with a JSON envelope body.
std::string envelope(std::string_view json_text, int status = 200);
Handler answer(std::string bytes);  // writes the bytes and closes
// A slow or stalling peer: writes the first `at_once` bytes, then the rest `piece` bytes at a
// time with `gap` between, every byte within any per-read time-out; stops once the client
// has hung up.
Handler trickle(std::string bytes, std::chrono::milliseconds gap, std::size_t piece = 1, std::size_t at_once = 0);

// A fresh folder under the system's temporary folder, removed with its contents.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(std::string_view name) const { return path_ + "/" + std::string(name); }

 private:
  std::string path_;
};

class FakeServer {
 public:
  enum class Transport { Unix, Tcp, Tls };

  // A Unix socket "yard.sock" in its own temporary folder (or at `path`).
  static std::unique_ptr<FakeServer> unix_socket(std::string path = {});
  static std::unique_ptr<FakeServer> tcp();
  // TLS on 127.0.0.1 with the given certificate chain and key (PEM).
  static std::unique_ptr<FakeServer> tls(const std::string& cert_pem, const std::string& key_pem);
  ~FakeServer();
  // Stops accepting and ends every connection, waiting for their handlers; idempotent.
  void stop();

  Transport transport() const { return transport_; }
  const std::string& socket_path() const { return socket_path_; }
  std::uint16_t port() const { return port_; }

  // Handlers for the next connections, one each, in order; afterwards the router's.
  void script(std::vector<Handler> handlers);
  void push(Handler handler);
  // The handler of every connection the script does not cover.
  void fallback(Handler handler);
  // Chooses the handler of every connection the script does not cover, as its request is
  // recorded: what it takes for the request (a stream's feed, a call's answer) is taken
  // before anyone waiting for the request hears of it. It runs under the server's lock and
  // must not call the server.
  using Router = std::function<Handler(const Request&)>;
  void route(Router router);

  std::vector<Request> requests() const;
  std::size_t count() const;
  // Waits until `n` requests have arrived (bounded by `limit`); true when they did.
  bool wait_requests(std::size_t n, std::chrono::milliseconds limit = std::chrono::seconds(10)) const;

  // Every connection is closed at once after the TLS handshake, before reading anything.
  void close_at_once(bool on) { close_at_once_ = on; }

  // Stops accepting; for a connect that must wait at the listener.
  int listen_fd() const { return listen_fd_; }

 private:
  FakeServer() = default;
  static std::unique_ptr<FakeServer> tcp_with(SSL_CTX* ctx);
  void start();
  void serve(int fd);

  Transport transport_ = Transport::Tcp;
  std::unique_ptr<TempDir> dir_;
  std::string socket_path_;
  std::uint16_t port_ = 0;
  int listen_fd_ = -1;
  int wake_[2] = {-1, -1};
  SSL_CTX* ctx_ = nullptr;
  std::atomic<bool> stopping_{false};
  std::atomic<bool> close_at_once_{false};
  std::thread acceptor_;

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::deque<Handler> script_;
  Router router_;
  std::vector<Request> requests_;
  struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
  };
  std::vector<Worker> workers_;
  std::vector<int> open_fds_;
};

// Lines fed by a test to a stream answer; the server side writes them as they come.
class Feed {
 public:
  void push(std::string line);  // a whole line: a line feed is added
  void raw(std::string bytes);  // bytes as they are (half lines)
  void cut();                   // the server closes the connection
  // The server side: the next bytes, or none once cut or once `stop` is set.
  std::optional<std::string> next(const std::atomic<bool>& stop);

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::string> items_;
  bool cut_ = false;
};

// A handler that answers 200 with an ndjson stream from a feed, chunked (each piece one
// chunk) or framed until close.
Handler stream_from(std::shared_ptr<Feed> feed, bool chunked = true);

}  // namespace support
