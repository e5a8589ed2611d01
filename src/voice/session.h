// The session thread's side of a voice session: the loop that feeds the microphone to the
// service, queues its speech, turns what was heard into requests, speaks the answers, and
// closes in order.
#pragma once

#include <chrono>
#include <optional>

#include "util/result.h"
#include "voice/book.h"
#include "voice/control.h"
#include "voice/events.h"
#include "voice/queue.h"
#include "voice/voice.h"
#include "voice/ws.h"

namespace voice {

// The session's time limits; the defaults are the product's.
struct Timing {
  std::chrono::milliseconds close{5000};    // for the service to confirm a close
  std::chrono::milliseconds hearing{2000};  // after the last heard piece the person is done
  std::chrono::milliseconds discard{300};   // speech thrown away after an interruption
  std::chrono::milliseconds read{10};       // one turn's wait on the socket
};

// The content of the thinking append that tells the voice a decision waits in the window.
inline constexpr std::string_view DECISION_WAITS =
    "A decision has come up in the window. Take no answer to it by voice. If the person speaks of it, tell "
    "them in your own words that it waits in the window and needs a tap there.";

class Session {
 public:
  using Clock = std::chrono::steady_clock;

  Session(SharedQueue queue, Control control, Sender<Update> updates, Timing timing = {});

  // Runs until the session is over.
  void follow(WsConn& conn, Receiver<Cmd>& commands);
  util::Status<WsError> obey(WsConn& conn, const Steps& steps);
  // Sends the close, once.
  util::Status<WsError> close(WsConn& conn);
  // Ends the session after a connection or protocol failure.
  void failed(const WsError& error);

  Book book;

 private:
  enum class Turn { Go, Over };
  Turn timers(WsConn& conn);
  Turn command(WsConn& conn, Cmd cmd);
  Turn event(WsConn& conn, Server event);
  Turn settle_after_answer(WsConn& conn);
  void heard(Piece piece);
  // Steps with a settle of the newest pending delegation (the others are dropped).
  void settle_pending(Steps& steps);
  // The end of the session; its words are masked and made plain for the screen.
  void ended(std::string_view reason);
  void failed_with(std::string_view sentence);
  std::string close_reason() const { return expired_ ? "expired" : "close_requested"; }

  SharedQueue queue_;
  Control control_;
  Sender<Update> updates_;
  Timing timing_;
  std::optional<Clock::time_point> expires_;
  std::optional<Clock::time_point> closing_since_;
  std::optional<Clock::time_point> heard_at_;
  bool started_ = false;
  bool expired_ = false;
};

}  // namespace voice
