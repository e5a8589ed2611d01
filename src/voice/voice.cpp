#include "voice/voice.h"

#include <pthread.h>

#include <memory>
#include <system_error>

namespace voice {

bool Mic::send(std::vector<std::int16_t> samples) const {
  return commands_.send(Cmd{Cmd::Samples{std::move(samples)}});
}

void hang_up(std::thread thread) {
  if (!thread.joinable()) return;
  auto session = std::make_shared<std::thread>(std::move(thread));
  try {
    std::thread waiter([session] { session->join(); });
    // Named from here, so the name is there as soon as the thread is.
    pthread_setname_np(waiter.native_handle(), "voice hang-up");
    waiter.detach();
  } catch (const std::system_error&) {
    // No thread to wait on: waiting here is late, but never leaves the session running loose.
    if (session->joinable()) session->join();
  }
}

Voice::Voice(Sender<Cmd> commands, Control control, SharedQueue queue, std::thread thread)
    : commands_(std::move(commands)), control_(std::move(control)), queue_(std::move(queue)),
      thread_(std::move(thread)) {}

Voice::~Voice() {
  // A moved-from handle has no thread and nothing to stop.
  if (!thread_.joinable()) return;
  if (!stopping_) control_.stop();
  hang_up(std::move(thread_));
}

void Voice::typed_sent() const { commands_.send(Cmd{Cmd::TypedSent{}}); }
void Voice::answered(std::string_view text) const { commands_.send(Cmd{Cmd::Answered{std::string(text)}}); }
void Voice::refused(std::string_view reason) const { commands_.send(Cmd{Cmd::Refused{std::string(reason)}}); }
void Voice::asked(bool secret) const { commands_.send(Cmd{Cmd::Asked{secret}}); }

void Voice::stop() && {
  commands_.send(Cmd{Cmd::Stop{}});
  stopping_ = true;
  hang_up(std::move(thread_));
}

}  // namespace voice
