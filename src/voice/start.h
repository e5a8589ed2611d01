// Opening a voice session: the key, what the window and the session thread share, and on
// that thread the connection to the speech service, its upgrade and the first event.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "util/result.h"
#include "voice/control.h"
#include "voice/queue.h"
#include "voice/session.h"
#include "voice/voice.h"
#include "voice/ws.h"

namespace voice {

// The product's speech service; the entry hands it in.
inline constexpr std::string_view PRODUCT_HOST = "api.openai.com";
inline constexpr std::string_view LIVE_PATH = "/v1/live/sessions";
std::string service_address(std::string_view host = PRODUCT_HOST);

// Where and how the session connects; the defaults are the product's limits.
struct Service {
  std::string address;
  std::chrono::milliseconds connect{10000};
  std::chrono::milliseconds io{10000};  // each read and write of the connection and upgrade
  WsLimits limits;
  Timing timing;
};

// "ws://" or "wss://", a host (brackets around an IPv6 literal), an optional port, a path.
util::Result<WsAddress, WsError> parse_address(std::string_view address);

// The voice key: the environment's value when it holds one, else the kept file "voice.key"
// beside the settings file. The error is the sentence the operator reads.
util::Result<std::string> voice_key(const char* env_key, const std::optional<std::filesystem::path>& settings_file);

// A running session, nothing when voice is switched off, or why none can start.
util::Result<std::optional<Voice>> start_session(bool on, const std::optional<std::filesystem::path>& settings_file,
                                                 std::string_view counterpart, Sender<Update> updates,
                                                 const Service& service);

// On the session thread: connects, upgrades, starts the session and follows it to its end.
void run(const Service& service, const std::string& key, const std::string& counterpart, Receiver<Cmd> commands,
         SharedQueue queue, Control control, Sender<Update> updates);

}  // namespace voice
