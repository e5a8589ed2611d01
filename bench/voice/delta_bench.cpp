// One "session.output_audio.delta" holding 1 s of speech, from the frame on the socket to the
// playback queue: the frame read and taken, the event read, its Base64 decoded, the samples
// queued. Beside it, OpenSSL's EVP_DecodeBlock alone on the same Base64. Goal: under 2 ms,
// and within 4 times the bare decode.
#include <benchmark/benchmark.h>

#include <sys/socket.h>
#include <unistd.h>

#include <cmath>
#include <string>
#include <thread>

#include <openssl/evp.h>

#include "support/fake_speech.h"
#include "voice/events.h"
#include "voice/queue.h"
#include "voice/ws.h"

namespace {

// One second of a tone, as the service sends it.
std::string speech_bytes() {
  std::string bytes;
  for (std::uint32_t i = 0; i < voice::SPEECH_RATE; ++i) {
    auto s = static_cast<std::uint16_t>(static_cast<std::int16_t>(8000 * std::sin(i * 0.05)));
    bytes += static_cast<char>(s & 0xff);
    bytes += static_cast<char>(s >> 8);
  }
  return bytes;
}

const std::string& delta_base64() {
  static const std::string b = voice::base64(speech_bytes());
  return b;
}

const std::string& frame() {
  static const std::string f =
      support::ws_frame(1, R"({"type":"session.output_audio.delta","response_id":"r-1","delta":")" + delta_base64() +
                               "\"}");
  return f;
}

// A connection upgraded over a socket pair; the other end plays the server.
struct Pair {
  int server = -1;
  std::optional<voice::WsConn> conn;

  Pair() {
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) std::abort();
    int big = 1 << 20;
    ::setsockopt(fds[0], SOL_SOCKET, SO_RCVBUF, &big, sizeof big);
    ::setsockopt(fds[1], SOL_SOCKET, SO_SNDBUF, &big, sizeof big);
    server = fds[1];
    std::thread answer([this] {
      std::string request;
      char buf[4096];
      while (request.find("\r\n\r\n") == std::string::npos) {
        ssize_t n = ::read(server, buf, sizeof buf);
        if (n <= 0) return;
        request.append(buf, static_cast<std::size_t>(n));
      }
      auto at = request.find("Sec-WebSocket-Key: ") + 19;
      write_all(support::ws_switching(request.substr(at, request.find("\r\n", at) - at)));
    });
    auto ws = voice::WsConn::upgrade(api::Conn::adopt(fds[0]), {"localhost", 443, "/v1/live/sessions", true}, {});
    answer.join();
    if (!ws) std::abort();
    conn.emplace(std::move(*ws));
  }
  ~Pair() { ::close(server); }
  void write_all(std::string_view bytes) const {
    while (!bytes.empty()) {
      ssize_t n = ::write(server, bytes.data(), bytes.size());
      if (n <= 0) std::abort();
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }
};

void FrameToQueue(benchmark::State& state) {
  Pair pair;
  voice::Playback playback;
  for (auto _ : state) {
    state.PauseTiming();
    pair.write_all(frame());
    {
      std::lock_guard lock(playback.mutex);
      playback.queue = voice::Queue{};
    }
    state.ResumeTiming();
    std::vector<voice::WsIncoming> got;
    while (got.empty()) got = std::move(pair.conn->receive().value());
    auto event = voice::read_event(std::get<voice::WsIncoming::Text>(got.front().value).text);
    auto& samples = std::get<voice::Server::Audio>(event.value().value).samples;
    std::lock_guard lock(playback.mutex);
    playback.queue.speech(samples, voice::Queue::Clock::now());
    benchmark::DoNotOptimize(playback.queue.samples.size());
  }
  if (playback.queue.samples.size() != voice::SPEECH_RATE) state.SkipWithError("the speech was not queued whole");
}
BENCHMARK(FrameToQueue)->Unit(benchmark::kMicrosecond);

void BareDecodeBlock(benchmark::State& state) {
  const std::string& text = delta_base64();
  std::string out(text.size() / 4 * 3, '\0');
  for (auto _ : state) {
    int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BareDecodeBlock)->Unit(benchmark::kMicrosecond);

}  // namespace
