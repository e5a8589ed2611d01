// Enter on the shown ask, and the road of an answer: to the yard it was made for and back.
#include <algorithm>

#include "unlock/reasons.h"
#include "window/cabwright.h"

namespace window {

namespace {

const api::Identity* identity_of(const model::Model& m, const std::string& bead, std::uint64_t ask) {
  for (const auto& a : m.open_asks) {
    if (a.bead == bead && a.ask == ask) return a.identity ? &*a.identity : nullptr;
  }
  for (const auto& a : m.decided) {
    if (a.bead == bead && a.ask == ask) return a.identity ? &*a.identity : nullptr;
  }
  return nullptr;
}

}  // namespace

void Cabwright::decide(Cx& cx) {
  if (reconnecting() || settings_open || layers.feedback || !shown_yard().model) return;
  auto sel = shown_ask();
  if (!sel) return;
  auto [bead, ask] = *sel;
  // One decision at a time per ask: a second Enter while it is on its way sends nothing.
  if (deciding(bead, ask)) return;
  if (giving()) {
    give(cx);
    return;
  }
  const auto& files = card_files(bead, ask);
  if (declining == sel) {
    std::string reason(model::trim(words.read().value()));
    if (reason.empty()) {
      notice("decline needs words: why you will not decide it", cx);
    } else if (!files.empty()) {
      notice("a decline carries no file: remove it, then send", cx);
    } else {
      send_decline(bead, ask, std::move(reason), cx);
    }
    return;
  }
  const std::string text = words.read().value();
  auto action = shown_yard().model->answer_action(bead, ask, text);
  const auto* note = action ? std::get_if<model::AnswerAction::Note>(&action->value) : nullptr;
  const auto* answer = action ? std::get_if<model::AnswerAction::Answer>(&action->value) : nullptr;
  if (!files.empty()) {
    if (answer != nullptr) {
      notice("an answer carries no file: remove it, then send", cx);
    } else if (auto why = draft::note_unsendable(note != nullptr ? note->words : text, files)) {
      notice(*why, cx);
    } else if (note == nullptr) {
      notice("words alone go nowhere on this ask: remove the file, then send", cx);
    } else {
      send_note(bead, ask, note->words, cx);
    }
    return;
  }
  if (note != nullptr) {
    send_note(bead, ask, note->words, cx);
  } else if (answer != nullptr) {
    send_answer(bead, ask, answer->option, answer->words, cx);
  }
}

void Cabwright::send_answer(const std::string& bead, std::uint64_t ask, std::uint64_t option, std::string text,
                            Cx& cx) {
  const api::Identity* who = shown_yard().model && option != 0 ? identity_of(*shown_yard().model, bead, ask) : nullptr;
  const std::uint64_t k = shown_yard().key;
  const std::string name = yard_name;
  const std::uint64_t turn = leave_count;
  if (who == nullptr) {
    send_answer_in(k, bead, ask, option, std::move(text), false, name, turn, cx);
    return;
  }
  switch (card_approval(bead, ask)) {
    case 0:
      send_answer_in(k, bead, ask, option, std::move(text), false, name, turn, cx);
      return;
    case 2:
      if (!typeback_ok(ask)) {
        notice("ask " + std::to_string(ask) + "'s number was not typed back, so nothing was done", cx);
        return;
      }
      decisions.typeback_line.update([](input::Line& l, kit::Context<input::Line>& lx) { l.set_text("", lx); });
      send_answer_in(k, bead, ask, option, std::move(text), true, name, turn, cx);
      return;
    case 1: {
      const std::string reason =
          unlock::approve_reason("who " + who->sender + " in " + who->source + " is", yard_name);
      unlock_then(k, reason, cx,
                  [=, text = std::move(text)](Cabwright& w, bool confirmed, Cx& cx) mutable {
                    if (confirmed) w.send_answer_in(k, bead, ask, option, std::move(text), true, name, turn, cx);
                  });
      return;
    }
    default:
      return;
  }
}

void Cabwright::send_answer_in(std::uint64_t yard_key, const std::string& bead, std::uint64_t ask,
                               std::uint64_t option, std::string text, bool weighed, const std::string& yard_of,
                               std::uint64_t turn, Cx& cx) {
  // Without a client nothing goes, so nothing is taken from the operator either.
  if (client_of(yard_key) == nullptr || decisions.in_flight.count({yard_key, bead, ask})) return;
  const model::AskKey which{bead, ask};
  if (yard_key == shown_yard().key) {
    // Only the words of this very ask: a confirmation may end after the operator moved on.
    if (shown_ask() == which) {
      words.update([](input::Line& l, kit::Context<input::Line>& lx) { l.set_text("", lx); });
    }
    shown_yard().typed.erase(which);
    notice("", cx);
    shown_yard().refusals.erase(which);
  } else if (auto* h = find_yard(yard_key)) {
    h->second.refusals.erase(which);
    notice_in(yard_key, "", cx);
  }
  decisions.in_flight.insert({yard_key, bead, ask});
  ask_in(
      yard_key, cx,
      [bead, ask, option, text, weighed, actor = user_of(yard_key)](const api::Client& c, const std::string&) {
        return c.answer_ask(bead, ask, option, text, actor, weighed);
      },
      [=, identity = yard_identity(yard_of)](Cabwright& w, std::uint64_t k, util::Result<util::Done, api::Error> r,
                                              Cx& cx) mutable {
        w.decisions.in_flight.erase({k, bead, ask});
        if (r) {
          w.change_in(k, cx, [&](model::Model& m) { return m.picked(bead, ask, option, text); });
          w.schedule_return_in(k, cx);
          return;
        }
        if (!(w.yard_identity(yard_of) == identity)) {
          w.notice("not answered in " + yard_of + ": that yard entry was removed or changed, so its words were not restored",
                   cx);
          return;
        }
        w.words_back({yard_of, turn}, which, std::move(text), cx);
        w.refused_in(k, which, "not answered: " + r.error().to_string(), cx);
      });
}

bool Cabwright::words_back(const std::pair<std::string, std::uint64_t>& turn, const model::AskKey& ask,
                           std::string text, Cx& cx) {
  // Into the line only while it still shows that ask of that yard: else the words would go
  // out with whatever the line is for now.
  if (turn.first == yard_name && turn.second == leave_count && shown_ask() == ask) {
    words.update([&](input::Line& l, kit::Context<input::Line>& lx) {
      l.set_text(draft::rejoin(std::move(text), l.value()), lx);
    });
    return true;
  }
  auto open = open_yards.find(turn.first);
  if (open == open_yards.end()) return false;
  auto& kept = open->second.typed;
  std::string before;
  if (auto it = kept.find(ask); it != kept.end()) {
    before = std::move(it->second);
    kept.erase(it);
  }
  kept[ask] = draft::rejoin(std::move(text), std::move(before));
  cx.notify();
  return false;
}

}  // namespace window
