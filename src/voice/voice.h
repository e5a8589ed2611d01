// The window's side of a voice session: the commands it sends, the updates it receives, its
// handle on the running session and the microphone's way in.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

#include "util/channel.h"
#include "voice/control.h"
#include "voice/queue.h"
#include "voice/words.h"

namespace voice {

using util::Receiver;
using util::Sender;
using util::channel;

struct Cmd {
  struct TypedSent {  // the operator sent typed mail in this conversation
    bool operator==(const TypedSent&) const = default;
  };
  struct Answered {  // a letter of the counterpart answering arrived
    std::string text;
    bool operator==(const Answered&) const = default;
  };
  struct Refused {  // the window could not send or deliver the request
    std::string reason;
    bool operator==(const Refused&) const = default;
  };
  struct Asked {  // a decision for the counterpart came up in the window
    bool secret = false;
    bool operator==(const Asked&) const = default;
  };
  struct Samples {  // 16-bit mono at 24000 Hz from the microphone
    std::vector<std::int16_t> samples;
    bool operator==(const Samples&) const = default;
  };
  struct Stop {
    bool operator==(const Stop&) const = default;
  };
  std::variant<TypedSent, Answered, Refused, Asked, Samples, Stop> value;
  bool operator==(const Cmd&) const = default;
};

struct Update {
  struct Started {  // the service started the session: the meter starts, the devices open
    bool operator==(const Started&) const = default;
  };
  struct Interrupted {  // the person spoke anew; queued speech was dropped
    bool operator==(const Interrupted&) const = default;
  };
  struct Heard {  // one piece of what the person said, for the caption
    Piece piece;
    bool operator==(const Heard&) const = default;
  };
  struct Taken {  // the pieces heard so far went into a request: the caption empties
    bool operator==(const Taken&) const = default;
  };
  struct Request {  // to be sent to the counterpart as the operator's mail
    std::string text;
    bool operator==(const Request&) const = default;
  };
  struct Ended {  // the session is over
    std::string reason;
    bool operator==(const Ended&) const = default;
  };
  struct Failed {  // the session could not be opened or was refused
    std::string sentence;
    bool operator==(const Failed&) const = default;
  };
  std::variant<Started, Interrupted, Heard, Taken, Request, Ended, Failed> value;
  bool operator==(const Update&) const = default;
};

// The microphone's end of the session's command channel.
class Mic {
 public:
  explicit Mic(Sender<Cmd> commands) : commands_(std::move(commands)) {}
  // False once the session has ended.
  bool send(std::vector<std::int16_t> samples) const;

 private:
  Sender<Cmd> commands_;
};

// The window's handle on one running session. Nothing here waits for the session: dropping
// the handle cuts the connection and hands the wait for the thread to a thread of its own.
class Voice {
 public:
  Voice(Sender<Cmd> commands, Control control, SharedQueue queue, std::thread thread);
  Voice(Voice&&) noexcept = default;
  Voice& operator=(Voice&&) = delete;
  Voice(const Voice&) = delete;
  ~Voice();

  void typed_sent() const;
  void answered(std::string_view text) const;
  void refused(std::string_view reason) const;
  void asked(bool secret) const;
  Mic microphone() const { return Mic(commands_); }
  // Asks the service to close and lets the session end on its own: when the service confirms,
  // or after the close time-out.
  void stop() &&;

  const SharedQueue& queue() const { return queue_; }
  const Control& control() const { return control_; }

 private:
  Sender<Cmd> commands_;
  Control control_;
  SharedQueue queue_;
  std::thread thread_;
  bool stopping_ = false;
};

// Waits for the thread on a detached thread named "voice hang-up".
void hang_up(std::thread thread);

}  // namespace voice
