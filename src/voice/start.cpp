#include "voice/start.h"

#include <cstdlib>
#include <system_error>
#include <thread>

#include "api/quoted.h"
#include "api/wire.h"
#include "model/text.h"
#include "util/utf8.h"
#include "yard/kept.h"

namespace voice {

namespace {

constexpr std::string_view ENV_KEY = "CABWRIGHT_OPENAI_KEY";

std::string_view cut_prefix(std::string_view text, std::string_view prefix, bool& found) {
  found = text.starts_with(prefix);
  return found ? text.substr(prefix.size()) : text;
}

std::uint64_t millis(std::uint64_t samples) { return samples * 1000 / SPEECH_RATE; }

void log_statistics(const SharedQueue& queue) {
  std::uint64_t dropped = 0;
  std::uint64_t thrown = 0;
  {
    std::lock_guard lock(queue->mutex);
    dropped = queue->queue.dropped;
    thrown = queue->queue.thrown;
  }
  if (dropped == 0 && thrown == 0) return;
  say("voice session: speaking over the voice dropped " + std::to_string(millis(dropped)) +
      " ms of its queued speech and threw away " + std::to_string(millis(thrown)) +
      " ms of speech the server had already sent");
}

// Connects and upgrades; the failure is the sentence for the operator, masked.
util::Result<WsConn, std::string> connect(const Service& service, const WsAddress& address, const std::string& key) {
  std::vector<Header> headers{{"Authorization", "Bearer " + key}};
  api::ConnLimits limits{service.connect, service.io};
  auto stream = api::Conn::host(address.host, address.port, address.secure, service.io, limits);
  if (!stream) return util::err(redact(WsError::io(stream.error()).text()));
  auto conn = WsConn::upgrade(std::move(*stream), address, headers, service.limits);
  if (!conn) return util::err(redact(conn.error().text()));
  return std::move(*conn);
}

}  // namespace

std::string service_address(std::string_view host) { return "wss://" + std::string(host) + std::string(LIVE_PATH); }

util::Result<WsAddress, WsError> parse_address(std::string_view address) {
  WsAddress out;
  bool found = false;
  std::string_view rest = cut_prefix(address, "wss://", found);
  out.secure = found;
  if (!found) rest = cut_prefix(address, "ws://", found);
  if (!found) return util::err(WsError::protocol(api::quoted(address) + " is not a ws:// or wss:// address"));
  std::size_t slash = rest.find('/');
  std::string_view authority = rest.substr(0, slash);
  out.path = slash == std::string_view::npos ? "/" : std::string(rest.substr(slash));
  out.port = out.secure ? 443 : 80;
  std::string_view host = authority;
  std::optional<std::string_view> port;
  if (authority.starts_with('[') && authority.find(']') != std::string_view::npos) {
    std::size_t close = authority.find(']');
    host = authority.substr(1, close - 1);
    std::string_view after = authority.substr(close + 1);
    if (after.starts_with(':')) port = after.substr(1);
  } else if (std::size_t colon = authority.rfind(':'); colon != std::string_view::npos) {
    host = authority.substr(0, colon);
    port = authority.substr(colon + 1);
  }
  if (port) {
    auto number = api::wire::decimal_u16(*port);
    if (!number) return util::err(WsError::protocol(api::quoted(*port) + " is not a port"));
    out.port = *number;
  }
  if (host.empty()) return util::err(WsError::protocol("the address names no host"));
  out.host = std::string(host);
  return out;
}

util::Result<std::string> voice_key(const char* env_key, const std::optional<std::filesystem::path>& settings_file) {
  if (env_key != nullptr && util::utf8::valid(env_key)) {
    std::string_view key = util::utf8::trim(env_key);
    if (!key.empty()) {
      if (!api::wire::token_like(key)) {
        return util::err(std::string(ENV_KEY) + " is no voice key: one is a line, as OpenAI gave it.");
      }
      return std::string(key);
    }
  }
  if (!settings_file) {
    return util::err("There is no home directory to keep the voice key in. Set " + std::string(ENV_KEY) + ".");
  }
  auto kept = yard::VOICE_KEY.read(settings_file->parent_path() / "voice.key");
  if (!kept) return util::err(std::move(kept).error());
  return std::move(kept->credential);
}

util::Result<std::optional<Voice>> start_session(bool on, const std::optional<std::filesystem::path>& settings_file,
                                                 std::string_view counterpart, Sender<Update> updates,
                                                 const Service& service) {
  if (!on) return std::optional<Voice>();
  auto key = voice_key(std::getenv(ENV_KEY.data()), settings_file);
  if (!key) return util::err(std::move(key).error());
  Control control;
  auto queue = std::make_shared<Playback>();
  auto [commands, receiver] = channel<Cmd>();
  std::thread thread;
  try {
    thread = std::thread(run, service, std::move(*key), std::string(counterpart), std::move(receiver), queue, control,
                         std::move(updates));
  } catch (const std::system_error& e) {
    return util::err("the voice session could not be started: " + std::string(e.what()));
  }
  return std::optional<Voice>(std::in_place, std::move(commands), control, queue, std::move(thread));
}

void run(const Service& service, const std::string& key, const std::string& counterpart, Receiver<Cmd> commands,
         SharedQueue queue, Control control, Sender<Update> updates) {
  auto failed = [&](const std::string& sentence) {
    updates.send(Update{Update::Failed{model::plain(sentence)}});
  };
  auto address = parse_address(service.address);
  if (!address) return failed(redact(address.error().text()));
  auto conn = connect(service, *address, key);
  if (!conn) {
    // A session the window stopped while it connected ends without a word.
    if (control.stopped()) return;
    say("voice session refused: " + conn.error());
    return failed(conn.error());
  }
  if (!control.keep_socket(conn->stream().fd())) return;
  if (!conn->stream().set_read_timeout(service.timing.read) || !conn->send_text(start_event(instructions(counterpart)))) {
    control.forget_socket();
    return failed("the session could not be started");
  }
  say("voice session started");
  {
    Session session(queue, control, std::move(updates), service.timing);
    session.follow(*conn, commands);
  }
  control.forget_socket();
  log_statistics(queue);
}

}  // namespace voice
