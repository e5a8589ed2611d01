// Setting a yard up on this machine: the away view's offer opens the first run, and its end
// gives the window back, with the conversation it names wanted.
#include "kit/window.h"
#include "window/cabwright.h"
#include "window/firstrun/first_run.h"

namespace window {

void Cabwright::set_up_here(kit::Window& window, Cx& cx) {
  if (pairing || first_run || !sets_up_here()) return;
  answered_while_adding = false;
  adding.reset();
  yard_message.reset();
  const std::filesystem::path socket = env.socket;
  const std::string name = login;
  const kit::WindowHandle handle = window.handle();
  first_run = cx.app().make<firstrun::FirstRun>([&](firstrun::FirstRun::Cx& fcx) {
    return firstrun::FirstRun::make(means, socket, name, handle, fcx);
  });
  first_run_ties.clear();
  first_run_ties.push_back(cx.observe(first_run, [](Cabwright&, Cx& cx) { cx.notify(); }));
  first_run_ties.push_back(cx.subscribe<firstrun::Ended>(
      first_run, [](Cabwright& w, Cx& cx, const firstrun::Ended& ended) { w.first_run_ended(ended, cx); }));
  window.focus(first_run.read().focus);
  cx.notify();
}

void Cabwright::first_run_ended(const firstrun::Ended& ended, Cx& cx) {
  if (!first_run) return;
  // Dropping the view stops its login; its background results then find no view.
  first_run_ties.clear();
  first_run = {};
  refresh_switch(cx);
  focus_later(words.read().focus, cx);
  if (ended.name) {
    wanted = model::Selected{model::Selected::Conversation{*ended.name}};
    seek_wanted(cx);
  }
  cx.notify();
}

kit::Node Cabwright::first_run_pane(kit::Window& window) {
  return first_run.update([&](firstrun::FirstRun& f, firstrun::FirstRun::Cx& fcx) { return f.render(window, fcx); });
}

}  // namespace window
