// The about card: one read of this machine's shuntr per opening, off the UI thread.
#include "kit/window.h"
#include "window/cabwright.h"
#include "window/firstrun/first_run.h"

namespace window {

namespace {

// What runs off the UI thread, moved whole into the awaiter.
struct Read {
  std::function<fetch::Seen(const fetch::Machine&)> seen;
  fetch::Machine machine;
  fetch::Seen operator()() { return seen(machine); }
};

kit::Async<> read_about(kit::App& app, kit::Weak<Cabwright> weak, Read read) {
  auto answer = co_await app.background().run(std::move(read));
  weak.update([&](Cabwright& w, Cabwright::Cx& cx) { w.about_seen(std::move(answer), cx); });
}

}  // namespace

void Cabwright::about_seen(fetch::Seen seen, Cx& cx) {
  // A card closed meanwhile stays closed; a later answer replaces an earlier one.
  if (!layers.about) return;
  layers.about->seen = std::move(seen);
  cx.notify();
}

void Cabwright::show_about(kit::Window&, Cx& cx) {
  if (layers.about) return;
  layers.about = state::About{};
  cx.notify();
  if (!means.seen) return;
  cx.spawn(read_about(cx.app(), cx.weak(), Read{means.seen, means.machine})).detach();
}

bool Cabwright::away_details_offered() const {
  return shown_yard().trouble && !adding && !settings_open && !layers.feedback && !first_run && !switcher_at &&
         sets_up_here();
}

void Cabwright::flip_away_details(kit::Window&, Cx& cx) {
  if (!away_details_offered()) return;
  away_details = !away_details;
  cx.notify();
}

}  // namespace window
