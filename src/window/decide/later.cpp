// Putting the shown ask aside, and the one return timer per yard that reads its asks again
// when the earliest put-aside ask is due back.
#include <algorithm>

#include "window/cabwright.h"

namespace window {

namespace {

// The longest single wait: a far-off return time is waited for in steps, each of which
// arms the next.
constexpr std::int64_t LONGEST = 86400;

std::int64_t whole_seconds(model::Time t) {
  return std::chrono::floor<std::chrono::seconds>(t.time_since_epoch()).count();
}

struct ReturnMarks {
  std::uint64_t* generation;
  std::optional<model::Time>* through;
};

std::optional<ReturnMarks> marks_of(Cabwright& w, std::uint64_t yard_key) {
  if (auto* y = w.find_yard(yard_key)) return ReturnMarks{&y->second.returns, &y->second.next_return};
  return std::nullopt;
}

void read_asks(Cabwright& w, std::uint64_t yard_key, Cabwright::Cx& cx) {
  w.change_in(yard_key, cx, [](model::Model&) { return model::Effects{model::Effect::Asks{}}; });
}

kit::Async<> return_timer(kit::App& app, kit::Weak<Cabwright> weak, std::uint64_t yard_key,
                          std::uint64_t generation, std::int64_t wait, model::Time at) {
  co_await app.timer(std::chrono::seconds(wait));
  weak.update([&](Cabwright& w, Cabwright::Cx& cx) {
    auto marks = marks_of(w, yard_key);
    if (!marks || *marks->generation != generation) return;
    // A wait cut to a day, or a clock that moved, ends early: arm again for the same time.
    if (whole_seconds(at) - whole_seconds(w.now()) >= 1) {
      w.schedule_return_in(yard_key, cx);
      return;
    }
    *marks->through = at;
    read_asks(w, yard_key, cx);
  });
}

}  // namespace

void Cabwright::later_now(Cx& cx) {
  if (!shown_yard().model || !shown_yard().model->selected || reconnecting()) return;
  const auto* row = shown_yard().model->selected->as<model::Selected::Decision>();
  if (row == nullptr) return;
  auto ask = shown_yard().model->current_for(row->bead);
  if (!ask) return;
  const std::string bead = row->bead;
  // Without a client nothing goes, so the words stay where they are.
  if (!shown_yard().client || deciding(bead, *ask)) return;
  std::string text;
  words.update([&](input::Line& l, kit::Context<input::Line>& lx) { text = l.take_text(lx); });
  shown_yard().typed.erase({bead, *ask});
  declining.reset();
  notice("", cx);
  send_later(shown_yard().key, bead, *ask, std::move(text), cx);
}

void Cabwright::send_later(std::uint64_t yard_key, const std::string& bead, std::uint64_t ask, std::string text,
                           Cx& cx) {
  if (client_of(yard_key) == nullptr) return;
  decisions.in_flight.insert({yard_key, bead, ask});
  cx.notify();
  ask_in(
      yard_key, cx,
      [bead, ask](const api::Client& c, const std::string& actor) { return c.defer_ask(bead, ask, actor); },
      [bead, ask, text = std::move(text), yard_of = yard_name, turn = leave_count,
       identity = yard_identity(yard_name)](Cabwright& w, std::uint64_t k, util::Result<util::Done, api::Error> r,
                                            Cx& cx) mutable {
        w.decisions.in_flight.erase({k, bead, ask});
        if (!r) {
          // The words taken from the line come back, as those of every other decision do.
          if (!text.empty() && w.yard_identity(yard_of) == identity) {
            w.words_back({yard_of, turn}, {bead, ask}, std::move(text), cx);
          }
        }
        w.put_aside_answer(k, bead, ask, std::move(r), cx);
      });
}

void Cabwright::schedule_return_in(std::uint64_t yard_key, Cx& cx) {
  auto marks = marks_of(*this, yard_key);
  if (!marks) return;
  const std::uint64_t generation = ++*marks->generation;
  model::Model* m = model_of(yard_key);
  if (m == nullptr) return;
  auto next = m->next_return(*marks->through);
  if (!next) return;
  const model::Time now_at = now();
  const std::int64_t wait = whole_seconds(*next) - whole_seconds(now_at);
  if (wait >= 1) {
    cx.spawn(return_timer(cx.app(), cx.weak(), yard_key, generation, std::min(wait, LONGEST), *next)).detach();
    return;
  }
  *marks->through = std::max(now_at, *next);
  read_asks(*this, yard_key, cx);
}

}  // namespace window
