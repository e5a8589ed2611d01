// The window's tasks over the platform's channels: the notification permission, clicked
// notifications and the menu-bar item's choices. The platform sends from its own threads;
// each task applies what it receives on the UI thread, one value at a time.
#include <utility>
#include <variant>

#include "window/app/drain.h"
#include "window/cabwright.h"

namespace window {

kit::Async<> Cabwright::ask_permission(kit::Receiver<notify::Permission> answers, kit::Weak<Cabwright> weak) {
  // The request's answer, then each new one the service gives while the request is its
  // latest (a service that starts later clears the sentence); a later request has a task
  // of its own.
  return drain(std::move(answers), std::move(weak), [](Cabwright& w, notify::Permission& answer, Cx& cx) {
    w.permission = std::move(answer);
    cx.notify();
  });
}

kit::Async<> Cabwright::heed(kit::Receiver<notify::Click> clicks, kit::Weak<Cabwright> weak) {
  return drain(std::move(clicks), std::move(weak), [](Cabwright& w, notify::Click& click, Cx& cx) {
    // A yard renamed since the notification was shown, unless another yard took its name.
    if (auto r = w.renamed.find(click.first); r != w.renamed.end() && !w.settings.yard(click.first)) {
      click.first = r->second;
    }
    w.forward(std::move(click.first), std::move(click.second), cx);
  });
}

kit::Async<> Cabwright::heed_tray(kit::Receiver<tray::Chosen> choices, kit::Weak<Cabwright> weak) {
  return drain(std::move(choices), std::move(weak), [](Cabwright& w, tray::Chosen& chosen, Cx& cx) {
    if (auto* yard = std::get_if<tray::Chosen::Yard>(&chosen.value)) {
      w.forward(std::move(yard->name), std::nullopt, cx);
    } else if (std::holds_alternative<tray::Chosen::Show>(chosen.value)) {
      w.forward(std::nullopt, std::nullopt, cx);
    } else {
      // The same orderly quit as the Quit action's, also while the window is hidden.
      cx.app().quit();
    }
  });
}

void Cabwright::request_permission(Cx& cx) { cx.spawn(ask_permission(notifier->ask(), cx.weak())).detach(); }

}  // namespace window
