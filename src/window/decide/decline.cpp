// Declining the shown ask: at once with the typed words, or by turning the words line into
// the decline's reason.
#include "window/cabwright.h"

namespace window {

void Cabwright::decline_now(Cx& cx) {
  if (!shown_yard().model || !shown_yard().model->selected) return;
  const auto* row = shown_yard().model->selected->as<model::Selected::Decision>();
  if (row == nullptr) return;
  auto ask = shown_yard().model->current_for(row->bead);
  if (!ask) return;
  const std::string bead = row->bead;
  if (deciding(bead, *ask)) return;
  if (giving()) {
    if (reconnecting() || !shown_yard().client) return;
    forget_typed_secret();
    send_decline(bead, *ask, "", cx);
    return;
  }
  std::string text(model::trim(words.read().value()));
  if (!text.empty()) {
    send_decline(bead, *ask, std::move(text), cx);
    return;
  }
  declining = model::AskKey{bead, *ask};
  shown(cx);
  // Once this update is over, as every move of the focus.
  cx.defer_update([](Cabwright& w, Cx& cx) {
    if (auto* win = cx.app().window(w.window_handle)) w.words.read().focus.focus(*win);
  });
  cx.notify();
}

void Cabwright::send_decline(const std::string& bead, std::uint64_t ask, std::string text, Cx& cx) {
  // Without a client, or while the yard does not answer, nothing is taken from the line.
  if (reconnecting() || !shown_yard().client || deciding(bead, ask)) return;
  const model::AskKey which{bead, ask};
  words.update([](input::Line& l, kit::Context<input::Line>& lx) { l.set_text("", lx); });
  shown_yard().typed.erase(which);
  declining.reset();
  notice("", cx);
  decisions.in_flight.insert({shown_yard().key, bead, ask});
  ask_in(
      shown_yard().key, cx,
      [bead, ask, text](const api::Client& c, const std::string& actor) {
        return c.decline_ask(bead, ask, text, actor);
      },
      [which, text, yard_of = yard_name, turn = leave_count, identity = yard_identity(yard_name)](
          Cabwright& w, std::uint64_t k, util::Result<util::Done, api::Error> r, Cx& cx) mutable {
        w.decisions.in_flight.erase({k, which.first, which.second});
        if (r) {
          w.change_in(k, cx, [&](model::Model& m) { return m.declined(which.first, which.second, text); });
          w.schedule_return_in(k, cx);
          return;
        }
        if (!(w.yard_identity(yard_of) == identity)) {
          w.notice("not declined in " + yard_of +
                       ": that yard entry was removed or changed, so its words were not restored",
                   cx);
          return;
        }
        const bool in_line = w.words_back({yard_of, turn}, which, std::move(text), cx);
        const std::string why = r.error().to_string();
        w.notice(in_line ? "not declined: " + why : "not declined in " + yard_of + ": " + why, cx);
      });
}

}  // namespace window
