// Connections to a yard or another service: a Unix socket, TCP on this machine, or TLS.
// One connection serves one exchange; nothing is pooled.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <netinet/in.h>
#include <sys/socket.h>

#include "api/error.h"
#include "util/result.h"

typedef struct ssl_st SSL;
typedef struct ssl_ctx_st SSL_CTX;

namespace api {

using Millis = std::chrono::milliseconds;

// The time limits of one connection; the defaults are the product's.
struct ConnLimits {
  Millis connect{10000};
  Millis write{30000};
};

class Conn {
 public:
  enum class Kind : std::uint8_t { Unix, Tcp, Tls };

  Conn() = default;
  Conn(Conn&& other) noexcept;
  Conn& operator=(Conn&& other) noexcept;
  Conn(const Conn&) = delete;
  Conn& operator=(const Conn&) = delete;
  ~Conn();

  // A Unix domain socket; the connect waits at most `limits.connect` for room at the listener.
  static util::Result<Conn, IoError> unix_socket(const std::string& path, Millis read_timeout,
                                                 const ConnLimits& limits = {});
  // TCP to a host (resolved, tried in order), TLS over it when `https`.
  static util::Result<Conn, IoError> host(const std::string& host, std::uint16_t port, bool https,
                                          Millis read_timeout, const ConnLimits& limits = {});

  // Takes over a connected stream socket (a Unix socket pair in tests and fuzzing).
  static Conn adopt(int fd) noexcept;

  Kind kind() const noexcept { return kind_; }
  bool open() const noexcept { return fd_ >= 0; }
  // The socket underneath (also under TLS).
  int fd() const noexcept { return fd_; }

  // Up to `size` bytes; 0 at the end of the stream. With a time it is due by, the wait for
  // bytes ends then at the latest (each wait still within the read time-out), however the
  // peer spaces its bytes.
  util::Result<std::size_t, IoError> read(char* data, std::size_t size,
                                          std::optional<std::chrono::steady_clock::time_point> due = std::nullopt);
  util::Status<IoError> write_all(std::string_view data);
  // Pushes out what a TLS session holds back; nothing to do for plain sockets.
  util::Status<IoError> flush();
  util::Status<IoError> set_read_timeout(Millis timeout);

 private:
  util::Status<IoError> handshake();
  // One read as the socket is set: blocking, or not when `due` was waited for.
  util::Result<std::size_t, IoError> read_once(char* data, std::size_t size, bool waiting);
  // Waits until the socket is ready for `events` (POLLIN, POLLOUT), by `due` at the latest
  // and each wait within the read time-out.
  util::Status<IoError> ready(short events, std::chrono::steady_clock::time_point due) const;
  void close() noexcept;

  Kind kind_ = Kind::Unix;
  int fd_ = -1;
  SSL* ssl_ = nullptr;
  bool handshaken_ = false;
  Millis read_timeout_{0};  // none for an adopted socket
};

// One resolved socket address.
struct Resolved {
  sockaddr_storage address{};
  socklen_t length = 0;
  int family = AF_INET;
  bool loopback() const noexcept;
};

// The addresses to try: for plain http only loopback ones; IPv4 first for "localhost";
// an error when none is left.
util::Result<std::vector<Resolved>, IoError> in_order(std::vector<Resolved> found, std::string_view host,
                                                      bool https);

// The process-wide TLS client configuration, built once (the system's roots, or the file
// named by SSL_CERT_FILE); its failure is kept and handed out again.
util::Result<SSL_CTX*, IoError> tls();

// Whether a host is usable as a TLS server name: a DNS name or an IP address.
bool server_name(std::string_view host) noexcept;
bool ip_literal(std::string_view host) noexcept;

}  // namespace api
