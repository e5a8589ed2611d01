// The about card: one read of this machine's shuntr per opening, off the UI thread.
#include "kit/window.h"
#include "window/cabwright.h"

namespace window {

namespace {

kit::Async<> read_about(kit::App& app, kit::Weak<Cabwright> weak,
                        std::function<fetch::Seen(const fetch::Machine&)> seen, fetch::Machine machine) {
  auto answer = co_await app.background().run(
      [seen = std::move(seen), machine = std::move(machine)] { return seen(machine); });
  weak.update([&](Cabwright& w, Cabwright::Cx& cx) {
    // A card closed meanwhile stays closed; a later answer replaces an earlier one.
    if (!w.about) return;
    w.about->seen = std::move(answer);
    cx.notify();
  });
}

}  // namespace

void Cabwright::show_about(kit::Window&, Cx& cx) {
  if (about) return;
  about = state::About{};
  cx.notify();
  if (!means.seen) return;
  cx.spawn(read_about(cx.app(), cx.weak(), means.seen, means.machine)).detach();
}

void Cabwright::flip_away_details(kit::Window&, Cx& cx) {
  if (!trouble || adding || settings_open || feedback || switcher_at || !sets_up_here()) return;
  away_details = !away_details;
  cx.notify();
}

}  // namespace window
