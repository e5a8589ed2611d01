#include "support/fake_server.h"

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>

namespace support {

namespace {

// A TLS answer is written with write(2), which raises SIGPIPE when the client under test has
// already gone; the program itself ignores the signal, and so does any test with this server.
[[maybe_unused]] const bool pipe_ignored = [] {
  std::signal(SIGPIPE, SIG_IGN);
  return true;
}();

bool equal_nocase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

}  // namespace

std::optional<std::string> Request::header(std::string_view name) const {
  std::optional<std::string> found;
  for (const auto& [k, v] : headers) {
    if (equal_nocase(k, name)) found = v;
  }
  return found;
}

std::string Request::path() const { return target.substr(0, target.find('?')); }

bool Peer::write(std::string_view bytes) {
  while (!bytes.empty()) {
    if (ssl_ != nullptr) {
      std::size_t put = 0;
      if (SSL_write_ex(ssl_, bytes.data(), bytes.size(), &put) != 1) return false;
      bytes.remove_prefix(put);
    } else {
      ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }
  return true;
}

bool Peer::hold_for(std::chrono::milliseconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (!stopping_->load()) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd_, POLLIN, 0};
    int n = ::poll(&p, 1, static_cast<int>(std::min<long>(left.count(), 50)));
    if (n > 0) {
      char c[256];
      ssize_t got = ::recv(fd_, c, sizeof c, MSG_DONTWAIT);
      if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) return true;
    }
  }
  return true;
}

long Peer::read(char* data, std::size_t size, std::chrono::milliseconds limit) {
  if (ssl_ == nullptr || SSL_pending(ssl_) == 0) {
    pollfd p{fd_, POLLIN, 0};
    int n = ::poll(&p, 1, static_cast<int>(limit.count()));
    if (n == 0 || (n < 0 && errno == EINTR)) return 0;
    if (n < 0) return -1;
  }
  if (ssl_ == nullptr) {
    ssize_t got = ::recv(fd_, data, size, MSG_DONTWAIT);
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) return 0;
    return got <= 0 ? -1 : static_cast<long>(got);
  }
  // Readable, but perhaps not a whole record yet: without blocking for the rest of it.
  int flags = ::fcntl(fd_, F_GETFL);
  ::fcntl(fd_, F_SETFL, flags | O_NONBLOCK);
  std::size_t got = 0;
  int rc = SSL_read_ex(ssl_, data, size, &got);
  int code = rc == 1 ? SSL_ERROR_NONE : SSL_get_error(ssl_, rc);
  ::fcntl(fd_, F_SETFL, flags);
  if (rc == 1) return static_cast<long>(got);
  ERR_clear_error();
  return code == SSL_ERROR_WANT_READ || code == SSL_ERROR_WANT_WRITE ? 0 : -1;
}

void Peer::hold() {
  while (!hold_for(std::chrono::milliseconds(1000))) {
  }
}

std::string http(int status, std::string_view body, std::string_view extra_headers, std::string_view reason) {
  std::string out = "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason) + "\r\n";
  out += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  out += extra_headers;
  out += "\r\n";
  out += body;
  return out;
}

std::string chunked(int status, const std::vector<std::string>& chunks, std::string_view extra_headers) {
  std::string out = "HTTP/1.1 " + std::to_string(status) + " OK\r\nTransfer-Encoding: chunked\r\n";
  out += extra_headers;
  out += "\r\n";
  char size[32];
  for (const auto& c : chunks) {
    std::snprintf(size, sizeof size, "%zx\r\n", c.size());
    out += size;
    out += c;
    out += "\r\n";
  }
  out += "0\r\n\r\n";
  return out;
}

std::string until_close(int status, std::string_view body, std::string_view extra_headers) {
  std::string out = "HTTP/1.1 " + std::to_string(status) + " OK\r\n";
  out += extra_headers;
  out += "\r\n";
  out += body;
  return out;
}

std::string envelope(std::string_view json_text, int status) {
  return http(status, json_text, "Content-Type: application/json\r\n");
}

Handler answer(std::string bytes) {
  return [bytes = std::move(bytes)](const Request&, Peer& peer) { peer.write(bytes); };
}

Handler trickle(std::string bytes, std::chrono::milliseconds gap, std::size_t piece, std::size_t at_once) {
  return [bytes = std::move(bytes), gap, piece, at_once](const Request&, Peer& peer) {
    std::string_view rest = bytes;
    std::size_t first = std::min(at_once, rest.size());
    if (!peer.write(rest.substr(0, first))) return;
    rest.remove_prefix(first);
    while (!rest.empty()) {
      if (peer.hold_for(gap)) return;  // the client hung up
      std::size_t n = std::min(piece, rest.size());
      if (!peer.write(rest.substr(0, n))) return;
      rest.remove_prefix(n);
    }
  };
}

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/cabtest-XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (::mkdtemp(buf.data()) == nullptr) std::abort();
  path_ = buf.data();
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::unique_ptr<FakeServer> FakeServer::unix_socket(std::string path) {
  std::unique_ptr<FakeServer> s(new FakeServer);
  s->transport_ = Transport::Unix;
  if (path.empty()) {
    s->dir_ = std::make_unique<TempDir>();
    path = s->dir_->file("yard.sock");
  }
  s->socket_path_ = path;
  ::unlink(path.c_str());
  s->listen_fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un sa{};
  sa.sun_family = AF_UNIX;
  std::memcpy(sa.sun_path, path.data(), std::min(path.size(), sizeof sa.sun_path - 1));
  if (::bind(s->listen_fd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) std::abort();
  if (::listen(s->listen_fd_, 64) != 0) std::abort();
  s->start();
  return s;
}

std::unique_ptr<FakeServer> FakeServer::tcp() { return tcp_with(nullptr); }

std::unique_ptr<FakeServer> FakeServer::tcp_with(SSL_CTX* ctx) {
  std::unique_ptr<FakeServer> s(new FakeServer);
  s->transport_ = ctx ? Transport::Tls : Transport::Tcp;
  s->ctx_ = ctx;
  s->listen_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int one = 1;
  setsockopt(s->listen_fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(s->listen_fd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) std::abort();
  socklen_t len = sizeof sa;
  getsockname(s->listen_fd_, reinterpret_cast<sockaddr*>(&sa), &len);
  s->port_ = ntohs(sa.sin_port);
  if (::listen(s->listen_fd_, 64) != 0) std::abort();
  s->start();
  return s;
}

std::unique_ptr<FakeServer> FakeServer::tls(const std::string& cert_pem, const std::string& key_pem) {
  SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
  static const unsigned char protos[] = {8, 'h', 't', 't', 'p', '/', '1', '.', '1'};
  (void)protos;
  BIO* cb = BIO_new_mem_buf(cert_pem.data(), static_cast<int>(cert_pem.size()));
  X509* cert = PEM_read_bio_X509(cb, nullptr, nullptr, nullptr);
  SSL_CTX_use_certificate(ctx, cert);
  X509_free(cert);
  while (X509* extra = PEM_read_bio_X509(cb, nullptr, nullptr, nullptr)) SSL_CTX_add_extra_chain_cert(ctx, extra);
  ERR_clear_error();
  BIO_free(cb);
  BIO* kb = BIO_new_mem_buf(key_pem.data(), static_cast<int>(key_pem.size()));
  EVP_PKEY* key = PEM_read_bio_PrivateKey(kb, nullptr, nullptr, nullptr);
  SSL_CTX_use_PrivateKey(ctx, key);
  EVP_PKEY_free(key);
  BIO_free(kb);
  return tcp_with(ctx);
}

FakeServer::~FakeServer() {
  stop();
  if (listen_fd_ >= 0) ::close(listen_fd_);
  for (int fd : wake_) {
    if (fd >= 0) ::close(fd);
  }
  if (!socket_path_.empty()) ::unlink(socket_path_.c_str());
  if (ctx_ != nullptr) SSL_CTX_free(ctx_);
}

void FakeServer::stop() {
  if (stopping_.exchange(true)) {
    if (acceptor_.joinable()) acceptor_.join();
    return;
  }
  if (wake_[1] >= 0) {
    char c = 1;
    (void)!::write(wake_[1], &c, 1);
  }
  if (acceptor_.joinable()) acceptor_.join();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (int fd : open_fds_) ::shutdown(fd, SHUT_RDWR);
  }
  changed_.notify_all();
  std::vector<Worker> workers;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    workers.swap(workers_);
  }
  for (auto& w : workers) {
    if (w.thread.joinable()) w.thread.join();
  }
}

void FakeServer::start() {
  if (::pipe2(wake_, O_CLOEXEC) != 0) std::abort();
  acceptor_ = std::thread([this] {
    for (;;) {
      pollfd p[2] = {{listen_fd_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
      int n = ::poll(p, 2, -1);
      if (n < 0 && errno == EINTR) continue;
      if (stopping_ || (p[1].revents & POLLIN)) return;
      if (!(p[0].revents & POLLIN)) continue;
      int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      std::lock_guard<std::mutex> lock(mutex_);
      // Threads of finished connections are joined as new ones come, so a long run keeps few.
      std::erase_if(workers_, [](Worker& w) {
        if (!w.done->load()) return false;
        w.thread.join();
        return true;
      });
      open_fds_.push_back(fd);
      auto done = std::make_shared<std::atomic<bool>>(false);
      workers_.push_back(Worker{std::thread([this, fd, done] {
                                  serve(fd);
                                  done->store(true);
                                }),
                                done});
    }
  });
}

void FakeServer::script(std::vector<Handler> handlers) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto& h : handlers) script_.push_back(std::move(h));
}

void FakeServer::push(Handler handler) {
  std::lock_guard<std::mutex> lock(mutex_);
  script_.push_back(std::move(handler));
}

void FakeServer::fallback(Handler handler) {
  route([handler = std::move(handler)](const Request&) { return handler; });
}

void FakeServer::route(Router router) {
  std::lock_guard<std::mutex> lock(mutex_);
  router_ = std::move(router);
}

std::vector<Request> FakeServer::requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

std::size_t FakeServer::count() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_.size();
}

bool FakeServer::wait_requests(std::size_t n, std::chrono::milliseconds limit) const {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, limit, [&] { return requests_.size() >= n; });
}

namespace {

// Reads one request: the head up to the blank line, then a body by its content-length.
bool read_request(int fd, SSL* ssl, Request& r) {
  auto get = [&](char* buf, std::size_t n) -> long {
    if (ssl != nullptr) {
      std::size_t got = 0;
      if (SSL_read_ex(ssl, buf, n, &got) != 1) return -1;
      return static_cast<long>(got);
    }
    for (;;) {
      ssize_t k = ::recv(fd, buf, n, 0);
      if (k < 0 && errno == EINTR) continue;
      return static_cast<long>(k);
    }
  };
  std::string data;
  char buf[8192];
  std::size_t end = std::string::npos;
  while ((end = data.find("\r\n\r\n")) == std::string::npos) {
    long n = get(buf, sizeof buf);
    if (n <= 0) return false;
    data.append(buf, static_cast<std::size_t>(n));
    if (data.size() > (1u << 20)) return false;
  }
  r.head = data.substr(0, end + 4);
  std::string_view head = r.head;
  auto line_end = head.find("\r\n");
  std::string_view first = head.substr(0, line_end);
  auto sp1 = first.find(' ');
  auto sp2 = first.find(' ', sp1 + 1);
  r.method = std::string(first.substr(0, sp1));
  r.target = std::string(first.substr(sp1 + 1, sp2 - sp1 - 1));
  std::size_t pos = line_end + 2;
  std::size_t length = 0;
  while (pos < head.size()) {
    auto e = head.find("\r\n", pos);
    std::string_view line = head.substr(pos, e - pos);
    pos = e + 2;
    if (line.empty()) break;
    auto colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    std::string name(line.substr(0, colon));
    std::string value(trim(line.substr(colon + 1)));
    if (equal_nocase(name, "content-length")) length = std::stoul(value);
    r.headers.emplace_back(std::move(name), std::move(value));
  }
  r.body = data.substr(end + 4);
  while (r.body.size() < length) {
    long n = get(buf, std::min(sizeof buf, length - r.body.size()));
    if (n <= 0) return false;
    r.body.append(buf, static_cast<std::size_t>(n));
  }
  r.raw = r.head + r.body;
  return true;
}

}  // namespace

void FakeServer::serve(int fd) {
  SSL* ssl = nullptr;
  bool ok = true;
  if (ctx_ != nullptr) {
    ssl = SSL_new(ctx_);
    SSL_set_fd(ssl, fd);
    ok = SSL_accept(ssl) == 1;
    ERR_clear_error();
  }
  Request r;
  if (close_at_once_) ok = false;
  if (ok) ok = read_request(fd, ssl, r);
  Handler handler;
  if (ok) {
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.push_back(r);
    if (!script_.empty()) {
      handler = std::move(script_.front());
      script_.pop_front();
    } else if (router_) {
      handler = router_(r);
    }
  }
  changed_.notify_all();
  if (ok && handler) {
    Peer peer(fd, ssl, &stopping_);
    handler(r, peer);
  }
  if (ssl != nullptr) {
    SSL_shutdown(ssl);
    SSL_free(ssl);
  }
  std::lock_guard<std::mutex> lock(mutex_);
  ::shutdown(fd, SHUT_RDWR);
  ::close(fd);
  std::erase(open_fds_, fd);
}

void Feed::push(std::string line) { raw(std::move(line) + "\n"); }

void Feed::raw(std::string bytes) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    items_.push_back(std::move(bytes));
  }
  ready_.notify_all();
}

void Feed::cut() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    cut_ = true;
  }
  ready_.notify_all();
}

std::optional<std::string> Feed::next(const std::atomic<bool>& stop) {
  std::unique_lock<std::mutex> lock(mutex_);
  while (items_.empty() && !cut_) {
    if (stop) return std::nullopt;
    ready_.wait_for(lock, std::chrono::milliseconds(20));
  }
  if (items_.empty()) return std::nullopt;
  std::string out = std::move(items_.front());
  items_.pop_front();
  return out;
}

Handler stream_from(std::shared_ptr<Feed> feed, bool chunked_framing) {
  return [feed, chunked_framing](const Request&, Peer& peer) {
    std::string head = "HTTP/1.1 200 OK\r\nContent-Type: application/x-ndjson\r\n";
    head += chunked_framing ? "Transfer-Encoding: chunked\r\n\r\n" : "\r\n";
    if (!peer.write(head)) return;
    while (auto piece = feed->next(peer.stopping())) {
      if (chunked_framing) {
        char size[32];
        std::snprintf(size, sizeof size, "%zx\r\n", piece->size());
        if (!peer.write(std::string(size) + *piece + "\r\n")) return;
      } else if (!peer.write(*piece)) {
        return;
      }
    }
    if (chunked_framing && !peer.stopping()) peer.write("0\r\n\r\n");
  };
}

}  // namespace support
