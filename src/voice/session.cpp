#include "voice/session.h"

#include "model/text.h"
#include "util/overload.h"
#include "util/utf8.h"

namespace voice {

using util::Overload;

Session::Session(SharedQueue queue, Control control, Sender<Update> updates, Timing timing)
    : queue_(std::move(queue)), control_(std::move(control)), updates_(std::move(updates)), timing_(timing) {}

void Session::ended(std::string_view reason) { updates_.send(Update{Update::Ended{model::plain(redact(reason))}}); }

void Session::failed_with(std::string_view sentence) {
  updates_.send(Update{Update::Failed{model::plain(redact(sentence))}});
}

void Session::follow(WsConn& conn, Receiver<Cmd>& commands) {
  if (control_.stopped()) return;
  for (;;) {
    if (timers(conn) == Turn::Over) return;
    for (;;) {
      auto cmd = commands.try_recv();
      if (!cmd) break;
      if (command(conn, std::move(*cmd)) == Turn::Over) return;
    }
    if (control_.stopped()) return;
    auto messages = conn.receive();
    if (!messages) {
      failed(messages.error());
      return;
    }
    for (WsIncoming& m : *messages) {
      if (auto* text = std::get_if<WsIncoming::Text>(&m.value)) {
        auto e = read_event(text->text);
        if (!e) {
          say("voice session: an event that could not be read (" + e.error() + ")");
          continue;
        }
        if (event(conn, std::move(*e)) == Turn::Over) return;
      } else if (std::holds_alternative<WsIncoming::Close>(m.value)) {
        ended(close_reason());
        return;
      }
    }
    if (control_.stopped()) return;
  }
}

Session::Turn Session::timers(WsConn& conn) {
  auto now = Clock::now();
  if (!expired_ && expires_ && now >= *expires_) {
    expired_ = true;
    if (auto c = close(conn); !c) {
      failed(c.error());
      return Turn::Over;
    }
  }
  if (closing_since_ && now - *closing_since_ > timing_.close) {
    ended(close_reason());
    return Turn::Over;
  }
  if (book.hearing && heard_at_ && now - *heard_at_ >= timing_.hearing) {
    heard_at_.reset();
    book.hearing = false;
    Steps steps;
    while (!book.held.empty()) {
      auto [text, answer] = std::move(book.held.front());
      book.held.pop_front();
      Steps said = book.say_as(std::nullopt, text);
      if (answer && !said.empty()) book.last_answer = std::string(util::utf8::trim(text));
      steps.insert(steps.end(), said.begin(), said.end());
    }
    if (book.flights.empty()) settle_pending(steps);
    if (auto o = obey(conn, steps); !o) {
      failed(o.error());
      return Turn::Over;
    }
  }
  return Turn::Go;
}

void Session::settle_pending(Steps& steps) {
  if (book.pending.empty()) return;
  std::string id = std::move(book.pending.back());
  book.pending.clear();
  Steps settled = book.settle(id);
  steps.insert(steps.end(), settled.begin(), settled.end());
}

Session::Turn Session::settle_after_answer(WsConn& conn) {
  if (!book.flights.empty() || book.hearing) return Turn::Go;
  std::optional<std::string> id;
  if (!book.pending.empty()) id = std::move(book.pending.back());
  book.pending.clear();
  if (auto o = obey(conn, book.settle(id)); !o) {
    failed(o.error());
    return Turn::Over;
  }
  return Turn::Go;
}

Session::Turn Session::command(WsConn& conn, Cmd cmd) {
  auto answer = [&](const std::string& text, bool is_answer) {
    auto steps = book.close(text, is_answer);
    if (!steps) return Turn::Go;
    if (is_answer && !steps->empty()) book.last_answer = std::string(util::utf8::trim(text));
    if (auto o = obey(conn, *steps); !o) {
      failed(o.error());
      return Turn::Over;
    }
    return settle_after_answer(conn);
  };
  auto sent = [&](util::Status<WsError> s) {
    if (s) return Turn::Go;
    failed(s.error());
    return Turn::Over;
  };
  return std::visit(
      Overload{[&](Cmd::TypedSent&) {
                 book.flights.push_back(Flight{Flight::Typed{}});
                 return Turn::Go;
               },
               [&](Cmd::Answered& a) { return answer(a.text, true); },
               [&](Cmd::Refused& r) { return answer(r.reason, false); },
               [&](Cmd::Asked& a) {
                 if (a.secret) return Turn::Go;
                 Steps steps{Step{Step::Append{book.append(true, std::nullopt, std::string(DECISION_WAITS))}}};
                 return sent(obey(conn, steps));
               },
               [&](Cmd::Samples& s) {
                 if (!started_ || closing_since_) return Turn::Go;
                 return sent(conn.send_text(input_audio(s.samples)));
               },
               [&](Cmd::Stop&) { return sent(close(conn)); }},
      cmd.value);
}

void Session::heard(Piece piece) {
  if (piece.text.empty()) return;
  bool continues = book.last_end && (piece.start_ms > *book.last_end ? piece.start_ms - *book.last_end : 0) <
                                        UTTERANCE_GAP_MS;
  book.last_end = book.last_end ? std::max(*book.last_end, piece.end_ms) : piece.end_ms;
  book.hearing = true;
  book.heard.push_back(std::move(piece));
  if (continues) return;
  {
    std::lock_guard lock(queue_->mutex);
    queue_->queue.interrupt(Clock::now(), timing_.discard);
  }
  updates_.send(Update{Update::Interrupted{}});
}

Session::Turn Session::event(WsConn& conn, Server e) {
  return std::visit(
      Overload{[&](Server::Started& s) {
                 started_ = true;
                 if (s.expires_at) {
                   auto since = std::chrono::system_clock::now().time_since_epoch();
                   std::int64_t now_s = std::chrono::duration_cast<std::chrono::seconds>(since).count();
                   std::int64_t left = *s.expires_at > now_s ? *s.expires_at - now_s : 0;
                   expires_ = Clock::now() + std::chrono::seconds(left);
                 }
                 updates_.send(Update{Update::Started{}});
                 return Turn::Go;
               },
               [&](Server::Heard& h) {
                 if (!h.piece.text.empty()) heard_at_ = Clock::now();
                 updates_.send(Update{Update::Heard{h.piece}});
                 heard(std::move(h.piece));
                 return Turn::Go;
               },
               [&](Server::Audio& a) {
                 std::lock_guard lock(queue_->mutex);
                 queue_->queue.speech(a.samples, Clock::now());
                 return Turn::Go;
               },
               [&](Server::Delegated& d) {
                 Steps steps{Step{Step::Append{book.append(true, d.id, "")}}};
                 if (book.flights.empty() && !book.hearing) {
                   Steps settled = book.settle(d.id);
                   steps.insert(steps.end(), settled.begin(), settled.end());
                 } else {
                   book.pending.push_back(d.id);
                 }
                 if (auto o = obey(conn, steps); !o) {
                   failed(o.error());
                   return Turn::Over;
                 }
                 return Turn::Go;
               },
               [&](Server::Closed& c) {
                 std::string reason = expired_ ? "expired" : c.reason;
                 say("voice session ended: " + reason);
                 ended(reason);
                 return Turn::Over;
               },
               [&](Server::Error& err) {
                 std::string message = redact(err.message);
                 if (!started_) {
                   say("voice session refused: " + message);
                   failed_with(message);
                   return Turn::Over;
                 }
                 std::string id = err.client_event_id ? " (" + *err.client_event_id + ")" : "";
                 say("voice append refused" + id + ": " + message);
                 return Turn::Go;
               },
               [&](auto&) { return Turn::Go; }},
      e.value);
}

util::Status<WsError> Session::obey(WsConn& conn, const Steps& steps) {
  for (const Step& step : steps) {
    if (std::holds_alternative<Step::Say>(step.value)) {
      updates_.send(Update{Update::Request{std::get<Step::Say>(step.value).text}});
    } else if (auto* a = std::get_if<Step::Append>(&step.value)) {
      if (auto s = conn.send_text(append_event(a->append)); !s) return s;
    } else {
      updates_.send(Update{Update::Taken{}});
    }
  }
  return util::Done{};
}

util::Status<WsError> Session::close(WsConn& conn) {
  if (closing_since_) return util::Done{};
  closing_since_ = Clock::now();
  return conn.send_text(close_event());
}

void Session::failed(const WsError& error) {
  if (control_.stopped()) return;
  std::string sentence = redact(error.text());
  if (closing_since_) {
    ended(expired_ ? "expired" : sentence);
  } else if (started_) {
    say("voice session ended: " + sentence);
    ended(sentence);
  } else {
    say("voice session refused: " + sentence);
    failed_with(sentence);
  }
}

}  // namespace voice
