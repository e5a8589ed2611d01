// What the window knows of this machine's yard program for the open entry: which yard home
// it stands for, the program serving it, and the read of its status.
#include <algorithm>
#include <utility>

#include "kit/window.h"
#include "model/text.h"
#include "window/cabwright.h"
#include "window/yards/background.h"

namespace window {

namespace {

const char* NO_SHUNTR = "There is no shuntr on this machine.";

struct ReadJob {
  std::optional<std::string> program;
  std::optional<std::string> path;
  std::optional<std::filesystem::path> home;
  std::string machine_path;
  std::function<util::Result<fetch::InUse>()> find;
  setup::Timing timing;

  util::Result<state::SwitchRead> operator()() const {
    std::optional<std::string> note;
    std::string found;
    if (program) {
      found = *program;
    } else {
      if (!find) return util::err(std::string(NO_SHUNTR));
      auto in_use = find();
      if (!in_use) return util::err(std::move(in_use).error());
      found = in_use->program.native();
      note = in_use->note;
    }
    setup::Shuntr sh{found, path.value_or(machine_path), home, std::nullopt, timing};
    // A widened PATH is learned once; the doctor's answer itself is not wanted here.
    if (!path) (void)sh.needs();
    return state::SwitchRead{found, sh.path, sh.status(), std::move(note)};
  }
};

}  // namespace

state::SwitchFor Cabwright::switch_for() const {
  if (env.yard) return {state::SwitchFor::NotHere{}};
  auto entry = settings.yard(yard_name);
  if (!entry) return {state::SwitchFor::NotHere{}};
  return state::SwitchFor::of(*entry);
}

std::optional<setup::Shuntr> Cabwright::switch_shuntr() const {
  const state::SwitchFor f = switch_for();
  if (!shuntr_program || !f.here()) return std::nullopt;
  setup::Shuntr sh;
  sh.program = *shuntr_program;
  sh.path = shuntr_path.value_or(means.machine.path);
  if (const auto* folder = std::get_if<state::SwitchFor::HomeFolder>(&f.value)) sh.home = folder->folder;
  sh.timing = means.times.shuntr;
  return sh;
}

void Cabwright::refresh_switch(Cx& cx) {
  if (switch_work || switch_reading || switch_running) return;
  const state::SwitchFor f = switch_for();
  if (!f.here()) return;
  switch_reading = true;
  const std::uint64_t generation = leave_count;
  ReadJob job{shuntr_program, shuntr_path, std::nullopt, means.machine.path, means.find, means.times.shuntr};
  if (const auto* folder = std::get_if<state::SwitchFor::HomeFolder>(&f.value)) job.home = folder->folder;
  yards::in_background(cx, std::move(job),
                       [generation](Cabwright& w, util::Result<state::SwitchRead> read, Cx& cx) {
                         // The new yard's reset cleared the mark; its own read comes.
                         if (w.leave_count != generation) return;
                         w.switch_reading = false;
                         w.read_switch(std::move(read), cx);
                       });
}

void Cabwright::read_switch(util::Result<state::SwitchRead> read, Cx& cx) {
  if (!read) {
    shuntr_program.reset();
    shuntr_status.reset();
    no_yard = false;
    if (!switch_note) switch_note = model::plain(read.error());
  } else {
    shuntr_program = read->program;
    shuntr_path = read->path;
    switch_note = read->note;
    no_yard = false;
    shuntr_status.reset();
    if (read->status) {
      shuntr_status = *read->status;
    } else if (read->status.error().no_yard()) {
      no_yard = true;
    } else {
      const std::string sentence = model::plain(read->status.error().sentence());
      switch_note = read->note ? *read->note + " " + sentence : sentence;
    }
  }
  // The agents section reads its settings with the program now known, while the panel is open.
  read_agents(cx);
  cx.notify();
}

void Cabwright::switch_reset(Cx&) {
  shuntr_status.reset();
  no_yard = false;
  switch_reading = false;
  switch_work.reset();
  start_failure.clear();
  switch_note.reset();
  stop_question.reset();
}

void Cabwright::toggle_switcher(kit::Window& window, Cx& cx) {
  cx.notify();
  if (switcher_at) {
    switcher_at.reset();
    const bool talking = shown_yard().model && shown_yard().model->selected &&
                         shown_yard().model->selected->is<model::Selected::Conversation>();
    const bool live = !shown_yard().trouble || (shown_yard().trouble_kind == state::Retried && !answered_while_adding);
    window.focus(talking && !settings_open && live ? words.read().focus : focus);
    return;
  }
  if (env.yard) return;
  const auto& list = settings.yards;
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& y) { return y.name == yard_name; });
  switcher_at = it == list.end() ? 0 : static_cast<std::size_t>(it - list.begin());
  view.switcher_scroll.reveal_item(*switcher_at);
  window.focus(focus);
}

}  // namespace window
