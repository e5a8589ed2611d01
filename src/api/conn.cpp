#include "api/conn.h"

#include <arpa/inet.h>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <netdb.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/un.h>
#include <unistd.h>

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include "api/wire.h"

namespace api {

namespace {

timeval to_timeval(Millis t) {
  if (t.count() <= 0) t = Millis(1);  // zero would mean "no time-out"
  timeval tv{};
  tv.tv_sec = static_cast<time_t>(t.count() / 1000);
  tv.tv_usec = static_cast<suseconds_t>((t.count() % 1000) * 1000);
  return tv;
}

util::Status<IoError> set_timeout(int fd, int option, Millis t) {
  timeval tv = to_timeval(t);
  if (setsockopt(fd, SOL_SOCKET, option, &tv, sizeof tv) != 0) return util::err(IoError::from_errno(errno));
  return util::Done{};
}

util::Status<IoError> set_int(int fd, int level, int option, int value) {
  if (setsockopt(fd, level, option, &value, sizeof value) != 0) return util::err(IoError::from_errno(errno));
  return util::Done{};
}

// The first queued OpenSSL error, worded; the queue is emptied.
std::string ssl_text(std::string_view fallback) {
  unsigned long code = ERR_get_error();
  std::string text;
  if (code != 0) {
    char buf[256];
    ERR_error_string_n(code, buf, sizeof buf);
    const char* reason = ERR_reason_error_string(code);
    text = reason ? reason : buf;
  }
  ERR_clear_error();
  if (text.empty()) text = std::string(fallback);
  return text;
}

// Never destroyed, nor freed by OpenSSL at exit: a yard's thread, let go when the program
// ends, may still be inside a call.
std::once_flag tls_once;
SSL_CTX* tls_context = nullptr;
std::string& tls_failure = *new std::string;

void build_tls() {
  OPENSSL_init_ssl(OPENSSL_INIT_NO_ATEXIT, nullptr);
  const char* file_env = std::getenv(X509_get_default_cert_file_env());
  const char* dir_env = std::getenv(X509_get_default_cert_dir_env());
  std::string file = (file_env && *file_env) ? file_env : X509_get_default_cert_file();
  std::string dir = (dir_env && *dir_env) ? dir_env : X509_get_default_cert_dir();

  SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
  if (ctx == nullptr) {
    tls_failure = ssl_text("the TLS client could not be made");
    return;
  }
  X509_STORE* store = SSL_CTX_get_cert_store(ctx);
  std::vector<std::string> problems;
  int anchors = 0;

  // Every certificate of the bundle that reads is a trust anchor; the others are skipped.
  if (FILE* f = std::fopen(file.c_str(), "r")) {
    for (;;) {
      X509* cert = PEM_read_X509(f, nullptr, nullptr, nullptr);
      if (cert == nullptr) {
        unsigned long e = ERR_peek_last_error();
        if (ERR_GET_REASON(e) == PEM_R_NO_START_LINE) break;
        ERR_clear_error();
        if (std::feof(f)) break;
        continue;
      }
      if (X509_STORE_add_cert(store, cert) == 1) ++anchors;
      X509_free(cert);
    }
    ERR_clear_error();
    std::fclose(f);
  } else {
    problems.push_back(file + ": " + IoError::from_errno(errno).text);
  }
  // Without a bundle named on purpose, the hashed folder of the system is looked up too.
  if (!(file_env && *file_env)) {
    if (DIR* d = opendir(dir.c_str())) {
      bool any = false;
      while (dirent* entry = readdir(d)) {
        if (entry->d_name[0] != '.') any = true;
      }
      closedir(d);
      if (any) {
        X509_LOOKUP* lookup = X509_STORE_add_lookup(store, X509_LOOKUP_hash_dir());
        if (lookup != nullptr && X509_LOOKUP_add_dir(lookup, dir.c_str(), X509_FILETYPE_PEM) == 1) ++anchors;
        ERR_clear_error();
      }
    }
  }
  if (anchors == 0) {
    std::string joined;
    for (const auto& p : problems) joined += (joined.empty() ? "" : "; ") + p;
    tls_failure = "this system's root certificates could not be read: " + joined;
    SSL_CTX_free(ctx);
    return;
  }
  SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
  static const unsigned char alpn[] = {8, 'h', 't', 't', 'p', '/', '1', '.', '1'};
  if (SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION) != 1 ||
      SSL_CTX_set_alpn_protos(ctx, alpn, sizeof alpn) != 0) {
    tls_failure = ssl_text("the TLS client could not be configured");
    SSL_CTX_free(ctx);
    return;
  }
  tls_context = ctx;
}

// TLS writes through the socket with write(2), which raises SIGPIPE when the peer has gone;
// the signal is held back in this thread while OpenSSL works and a pending one is taken.
class NoSigpipe {
 public:
  NoSigpipe() {
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    was_pending_ = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipe, &old_);
  }
  ~NoSigpipe() {
    if (!was_pending_) {
      sigset_t pipe;
      sigemptyset(&pipe);
      sigaddset(&pipe, SIGPIPE);
      timespec none{0, 0};
      int saved = errno;
      while (sigtimedwait(&pipe, nullptr, &none) == SIGPIPE) {
      }
      errno = saved;
    }
    pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }
  NoSigpipe(const NoSigpipe&) = delete;
  NoSigpipe& operator=(const NoSigpipe&) = delete;

 private:
  sigset_t old_;
  bool was_pending_ = false;
};

// The socket without blocking for the length of one TLS step, blocking again afterwards.
class NonBlocking {
 public:
  NonBlocking(int fd, bool on) : fd_(on ? fd : -1) {
    if (fd_ >= 0) {
      flags_ = ::fcntl(fd_, F_GETFL);
      ::fcntl(fd_, F_SETFL, flags_ | O_NONBLOCK);
    }
  }
  ~NonBlocking() {
    if (fd_ >= 0) ::fcntl(fd_, F_SETFL, flags_);
  }
  NonBlocking(const NonBlocking&) = delete;
  NonBlocking& operator=(const NonBlocking&) = delete;

 private:
  int fd_;
  int flags_ = 0;
};

util::Result<int, IoError> connect_one(const Resolved& r, Millis timeout) {
  int fd = ::socket(r.family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return util::err(IoError::from_errno(errno));
  int rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&r.address), r.length);
  if (rc != 0 && errno != EINPROGRESS) {
    IoError e = IoError::from_errno(errno);
    ::close(fd);
    return util::err(e);
  }
  if (rc != 0) {
    pollfd p{fd, POLLOUT, 0};
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      auto left = std::chrono::duration_cast<Millis>(deadline - std::chrono::steady_clock::now());
      if (left.count() < 0) left = Millis(0);
      int n = ::poll(&p, 1, static_cast<int>(left.count()));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        IoError e = IoError::from_errno(errno);
        ::close(fd);
        return util::err(e);
      }
      if (n == 0) {
        ::close(fd);
        return util::err(IoError{IoError::Kind::TimedOut, "connection timed out"});
      }
      break;
    }
    int soerr = 0;
    socklen_t len = sizeof soerr;
    getsockopt(fd, SOL_SOCKET, SO_ERROR, &soerr, &len);
    if (soerr != 0) {
      ::close(fd);
      return util::err(IoError::from_errno(soerr));
    }
  }
  int flags = fcntl(fd, F_GETFL);
  fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

}  // namespace

Conn::Conn(Conn&& other) noexcept
    : kind_(other.kind_), fd_(other.fd_), ssl_(other.ssl_), handshaken_(other.handshaken_),
      read_timeout_(other.read_timeout_) {
  other.fd_ = -1;
  other.ssl_ = nullptr;
}

Conn& Conn::operator=(Conn&& other) noexcept {
  if (this != &other) {
    close();
    kind_ = other.kind_;
    fd_ = other.fd_;
    ssl_ = other.ssl_;
    handshaken_ = other.handshaken_;
    read_timeout_ = other.read_timeout_;
    other.fd_ = -1;
    other.ssl_ = nullptr;
  }
  return *this;
}

Conn::~Conn() { close(); }

Conn Conn::adopt(int fd) noexcept {
  Conn c;
  c.kind_ = Kind::Unix;
  c.fd_ = fd;
  return c;
}

void Conn::close() noexcept {
  if (ssl_ != nullptr) {
    SSL_free(ssl_);
    ssl_ = nullptr;
  }
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

util::Result<Conn, IoError> Conn::unix_socket(const std::string& path, Millis read_timeout,
                                              const ConnLimits& limits) {
  sockaddr_un sa{};
  sa.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof sa.sun_path) {
    return util::err(IoError{IoError::Kind::InvalidInput, "the socket path is too long"});
  }
  std::memcpy(sa.sun_path, path.data(), path.size());
  Conn c;
  c.kind_ = Kind::Unix;
  c.fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (c.fd_ < 0) return util::err(IoError::from_errno(errno));
  // A Unix stream connect waits for room at the listener up to the send time-out.
  if (auto s = set_timeout(c.fd_, SO_SNDTIMEO, limits.connect); !s) return util::err(s.error());
  for (;;) {
    if (::connect(c.fd_, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) == 0) break;
    if (errno == EINTR) continue;
    IoError e = IoError::from_errno(errno);
    if (e.kind == IoError::Kind::WouldBlock) e.text = "connection timed out";
    return util::err(e);
  }
  if (auto s = set_timeout(c.fd_, SO_RCVTIMEO, read_timeout); !s) return util::err(s.error());
  if (auto s = set_timeout(c.fd_, SO_SNDTIMEO, limits.write); !s) return util::err(s.error());
  c.read_timeout_ = read_timeout;
  return c;
}

bool Resolved::loopback() const noexcept {
  if (family == AF_INET) {
    const auto* in = reinterpret_cast<const sockaddr_in*>(&address);
    return (ntohl(in->sin_addr.s_addr) >> 24) == 127;
  }
  if (family == AF_INET6) {
    const auto* in6 = reinterpret_cast<const sockaddr_in6*>(&address);
    return IN6_IS_ADDR_LOOPBACK(&in6->sin6_addr);
  }
  return false;
}

util::Result<std::vector<Resolved>, IoError> in_order(std::vector<Resolved> found, std::string_view host,
                                                      bool https) {
  std::vector<Resolved> kept;
  for (auto& r : found) {
    if (https || r.loopback()) kept.push_back(r);
  }
  // "localhost" may resolve to ::1 where the listener only took 127.0.0.1.
  if (wire::equal_nocase(host, "localhost")) {
    std::vector<Resolved> ordered;
    for (auto& r : kept) {
      if (r.family == AF_INET) ordered.push_back(r);
    }
    for (auto& r : kept) {
      if (r.family != AF_INET) ordered.push_back(r);
    }
    kept = std::move(ordered);
  }
  if (kept.empty()) {
    if (!https) return util::err(IoError{IoError::Kind::Other, "plain http did not resolve to a loopback address"});
    return util::err(IoError{IoError::Kind::Other, std::string(host) + " names no address"});
  }
  return kept;
}

bool ip_literal(std::string_view host) noexcept {
  std::string h(host);
  in6_addr a6{};
  in_addr a4{};
  return inet_pton(AF_INET, h.c_str(), &a4) == 1 || inet_pton(AF_INET6, h.c_str(), &a6) == 1;
}

bool server_name(std::string_view host) noexcept {
  if (ip_literal(host)) return true;
  if (host.empty() || host.size() > 253) return false;
  std::string_view rest = host;
  if (rest.back() == '.') rest.remove_suffix(1);
  while (true) {
    auto dot = rest.find('.');
    std::string_view label = rest.substr(0, dot);
    if (label.empty() || label.size() > 63) return false;
    for (char c : label) {
      bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
      if (!ok) return false;
    }
    if (label.front() == '-' || label.back() == '-') return false;
    if (dot == std::string_view::npos) break;
    rest.remove_prefix(dot + 1);
  }
  return true;
}

util::Result<SSL_CTX*, IoError> tls() {
  std::call_once(tls_once, build_tls);
  if (tls_context == nullptr) return util::err(IoError{IoError::Kind::Other, tls_failure});
  return tls_context;
}

util::Result<Conn, IoError> Conn::host(const std::string& host, std::uint16_t port, bool https,
                                       Millis read_timeout, const ConnLimits& limits) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* list = nullptr;
  std::string service = std::to_string(port);
  int rc = getaddrinfo(host.c_str(), service.c_str(), &hints, &list);
  if (rc != 0) {
    std::string text = rc == EAI_SYSTEM ? IoError::from_errno(errno).text : gai_strerror(rc);
    return util::err(IoError{IoError::Kind::Other, "failed to look up " + host + ": " + text});
  }
  std::vector<Resolved> found;
  for (addrinfo* a = list; a != nullptr; a = a->ai_next) {
    if (a->ai_family != AF_INET && a->ai_family != AF_INET6) continue;
    Resolved r;
    std::memcpy(&r.address, a->ai_addr, a->ai_addrlen);
    r.length = a->ai_addrlen;
    r.family = a->ai_family;
    found.push_back(r);
  }
  freeaddrinfo(list);
  auto ordered = in_order(std::move(found), host, https);
  if (!ordered) return util::err(ordered.error());

  Conn c;
  IoError last{IoError::Kind::Other, "no address"};
  for (const auto& r : *ordered) {
    auto fd = connect_one(r, limits.connect);
    if (fd) {
      c.fd_ = *fd;
      break;
    }
    last = fd.error();
  }
  if (c.fd_ < 0) return util::err(last);
  c.kind_ = Kind::Tcp;
  c.read_timeout_ = read_timeout;
  for (auto s : {set_timeout(c.fd_, SO_RCVTIMEO, read_timeout), set_timeout(c.fd_, SO_SNDTIMEO, limits.write),
                 set_int(c.fd_, SOL_SOCKET, SO_KEEPALIVE, 1), set_int(c.fd_, IPPROTO_TCP, TCP_KEEPIDLE, 30),
                 set_int(c.fd_, IPPROTO_TCP, TCP_KEEPINTVL, 10), set_int(c.fd_, IPPROTO_TCP, TCP_KEEPCNT, 3),
                 set_int(c.fd_, IPPROTO_TCP, TCP_NODELAY, 1)}) {
    if (!s) return util::err(s.error());
  }
  if (!https) return c;

  if (!server_name(host)) {
    return util::err(IoError{IoError::Kind::InvalidInput, host + " is no name a certificate can carry"});
  }
  auto ctx = tls();
  if (!ctx) return util::err(ctx.error());
  SSL* ssl = SSL_new(*ctx);
  if (ssl == nullptr) return util::err(IoError{IoError::Kind::Other, ssl_text("no TLS session")});
  c.ssl_ = ssl;
  c.kind_ = Kind::Tls;
  bool ok = SSL_set_fd(ssl, c.fd_) == 1;
  if (ok && ip_literal(host)) {
    ok = X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), host.c_str()) == 1;
  } else if (ok) {
    ok = SSL_set_tlsext_host_name(ssl, host.c_str()) == 1 && SSL_set1_host(ssl, host.c_str()) == 1;
  }
  if (!ok) return util::err(IoError{IoError::Kind::Other, ssl_text("the TLS session could not be set up")});
  return c;
}

util::Status<IoError> Conn::handshake() {
  // The whole handshake within the read limit, however the peer spaces its records.
  const auto due = std::chrono::steady_clock::now() + (read_timeout_.count() > 0 ? read_timeout_ : Millis(30000));
  NoSigpipe quiet;
  for (;;) {
    int rc = 0;
    int code = 0;
    int saved = 0;
    {
      NonBlocking mode(fd_, true);
      ERR_clear_error();
      rc = SSL_connect(ssl_);
      if (rc != 1) {
        code = SSL_get_error(ssl_, rc);
        saved = errno;
      }
    }
    if (rc == 1) {
      handshaken_ = true;
      return util::Done{};
    }
    if (code == SSL_ERROR_WANT_READ || code == SSL_ERROR_WANT_WRITE) {
      ERR_clear_error();
      auto w = ready(code == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, due);
      if (!w && w.error().timed_out()) {
        return util::err(IoError{IoError::Kind::WouldBlock, "the TLS handshake timed out"});
      }
      if (!w) return w;
      continue;
    }
    long verify = SSL_get_verify_result(ssl_);
    if (verify != X509_V_OK) {
      ERR_clear_error();
      return util::err(IoError{IoError::Kind::InvalidData,
                               std::string("the certificate was refused: ") + X509_verify_cert_error_string(verify)});
    }
    if (code == SSL_ERROR_SYSCALL && ERR_peek_error() == 0) {
      if (saved != 0) return util::err(IoError::from_errno(saved));
      return util::err(IoError{IoError::Kind::UnexpectedEof, "the TLS handshake ended early"});
    }
    return util::err(IoError{IoError::Kind::InvalidData, "the TLS handshake failed: " + ssl_text("unknown failure")});
  }
}

util::Result<std::size_t, IoError> Conn::read(char* data, std::size_t size,
                                           std::optional<std::chrono::steady_clock::time_point> due) {
  if (size == 0) return std::size_t{0};
  if (ssl_ != nullptr && !handshaken_) {
    if (auto s = handshake(); !s) return util::err(s.error());
  }
  if (!due) return read_once(data, size, false);
  for (;;) {
    // Bytes TLS has already taken in are there without waiting.
    if (ssl_ == nullptr || SSL_pending(ssl_) == 0) {
      if (auto r = ready(POLLIN, *due); !r) return util::err(r.error());
    }
    auto n = read_once(data, size, true);
    // Readable but no whole TLS record yet: wait for the rest of it.
    if (n || n.error().kind != IoError::Kind::WouldBlock) return n;
  }
}

util::Status<IoError> Conn::ready(short events, std::chrono::steady_clock::time_point due) const {
  for (;;) {
    auto left = std::chrono::ceil<Millis>(due - std::chrono::steady_clock::now());
    if (left.count() <= 0) return util::err(IoError{IoError::Kind::TimedOut, "connection timed out"});
    auto wait = read_timeout_.count() > 0 ? std::min(left, read_timeout_) : left;
    pollfd p{fd_, events, 0};
    int n = ::poll(&p, 1, static_cast<int>(wait.count()));
    if (n > 0) return util::Done{};
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return util::err(IoError::from_errno(errno));
    if (wait < left) return util::err(IoError{IoError::Kind::WouldBlock, "Resource temporarily unavailable"});
  }
}

util::Result<std::size_t, IoError> Conn::read_once(char* data, std::size_t size, bool waiting) {
  if (ssl_ == nullptr) {
    for (;;) {
      ssize_t n = ::recv(fd_, data, size, waiting ? MSG_DONTWAIT : 0);
      if (n >= 0) return static_cast<std::size_t>(n);
      if (errno == EINTR) continue;
      return util::err(IoError::from_errno(errno));
    }
  }
  NoSigpipe quiet;
  NonBlocking mode(fd_, waiting);
  ERR_clear_error();
  std::size_t got = 0;
  int rc = SSL_read_ex(ssl_, data, size, &got);
  if (rc == 1) return got;
  int code = SSL_get_error(ssl_, rc);
  int saved = errno;
  switch (code) {
    case SSL_ERROR_ZERO_RETURN:
      return std::size_t{0};
    case SSL_ERROR_WANT_READ:
    case SSL_ERROR_WANT_WRITE:
      ERR_clear_error();
      return util::err(IoError{IoError::Kind::WouldBlock, "Resource temporarily unavailable"});
    case SSL_ERROR_SYSCALL:
      if (ERR_peek_error() == 0) {
        if (saved != 0) return util::err(IoError::from_errno(saved));
        return std::size_t{0};
      }
      [[fallthrough]];
    default: {
      unsigned long e = ERR_peek_error();
      if (ERR_GET_REASON(e) == SSL_R_UNEXPECTED_EOF_WHILE_READING) {
        ERR_clear_error();
        return util::err(IoError::eof());
      }
      return util::err(IoError{IoError::Kind::InvalidData, ssl_text("the TLS session failed")});
    }
  }
}

util::Status<IoError> Conn::write_all(std::string_view data) {
  if (ssl_ != nullptr && !handshaken_) {
    if (auto s = handshake(); !s) return s;
  }
  while (!data.empty()) {
    if (ssl_ == nullptr) {
      ssize_t n = ::send(fd_, data.data(), data.size(), MSG_NOSIGNAL);
      if (n < 0) {
        if (errno == EINTR) continue;
        return util::err(IoError::from_errno(errno));
      }
      data.remove_prefix(static_cast<std::size_t>(n));
    } else {
      NoSigpipe quiet;
      ERR_clear_error();
      std::size_t put = 0;
      int rc = SSL_write_ex(ssl_, data.data(), data.size(), &put);
      if (rc != 1) {
        int code = SSL_get_error(ssl_, rc);
        int saved = errno;
        if (code == SSL_ERROR_WANT_READ || code == SSL_ERROR_WANT_WRITE) {
          ERR_clear_error();
          return util::err(IoError{IoError::Kind::WouldBlock, "Resource temporarily unavailable"});
        }
        if (code == SSL_ERROR_SYSCALL && ERR_peek_error() == 0 && saved != 0) {
          return util::err(IoError::from_errno(saved));
        }
        return util::err(IoError{IoError::Kind::Other, ssl_text("the TLS session failed")});
      }
      data.remove_prefix(put);
    }
  }
  return util::Done{};
}

util::Status<IoError> Conn::flush() {
  // Records are written to the socket as they are made; nothing is held back.
  return util::Done{};
}

util::Status<IoError> Conn::set_read_timeout(Millis timeout) {
  if (auto s = set_timeout(fd_, SO_RCVTIMEO, timeout); !s) return s;
  read_timeout_ = timeout;
  return util::Done{};
}

}  // namespace api
