// The agents section: how the open yard's agents work with the operator, read from and
// saved to a yard of this machine through its shuntr program.
#include <utility>
#include <variant>

#include "input/text.h"
#include "model/text.h"
#include "util/utf8.h"
#include "window/settings/row.h"
#include "window/settings/sections.h"
#include "window/ui/ui.h"

namespace window {

namespace {

using Cx = Cabwright::Cx;

// The runs off the UI thread, each with its own copy of the program, moved whole into the
// awaiter so that nothing refers into the coroutine's frame.
struct Read {
  setup::Shuntr shuntr;
  util::Result<setup::OperatorSettings> operator()() const { return shuntr.operator_settings(); }
};
struct Save {
  setup::Shuntr shuntr;
  std::string style, note;
  util::Status<std::string> operator()() const { return shuntr.set_operator(style, note); }
};

kit::Async<> reading_agents(kit::App& app, kit::Weak<Cabwright> weak, Read job, std::uint64_t generation) {
  auto read = co_await app.background().run(std::move(job));
  weak.update([&](Cabwright& w, Cx& cx) {
    // A result for a yard no longer shown is dropped.
    if (w.leave_count != generation) return;
    w.settings_panel.agents_doing = prefs::Doing::Nothing;
    if (!read) {
      w.settings_panel.agents_message = read.error();
    } else {
      w.settings_panel.agents_style = prefs::style_index(read->style);
      // The yard's words are drawn in a line: its line breaks made LF, kept, and filtered.
      w.agents_note.update([&](input::Line& l, kit::Context<input::Line>& lx) {
        l.set_text(model::plain(input::line_breaks(read->note)), lx);
      });
      w.settings_panel.agents_read = true;
    }
    cx.notify();
  });
}

kit::Async<> saving_agents(kit::App& app, kit::Weak<Cabwright> weak, Save job, std::uint64_t generation) {
  auto saved = co_await app.background().run(std::move(job));
  weak.update([&](Cabwright& w, Cx& cx) {
    if (w.leave_count != generation) return;
    w.settings_panel.agents_doing = prefs::Doing::Nothing;
    w.settings_panel.agents_message = saved ? std::string("Saved. The next session picks it up.") : saved.error();
    cx.notify();
  });
}

}  // namespace

void Cabwright::read_agents(Cx& cx) {
  if (!settings_open || settings_panel.agents_doing != prefs::Doing::Nothing || settings_panel.agents_read) return;
  if (!switch_for().here()) return;
  auto shuntr = switch_shuntr();
  if (!shuntr) return;
  settings_panel.agents_doing = prefs::Doing::Asking;
  settings_panel.agents_message.reset();
  cx.notify();
  cx.spawn(reading_agents(cx.app(), cx.weak(), Read{std::move(*shuntr)}, leave_count)).detach();
}

void Cabwright::save_agents(Cx& cx) {
  if (settings_panel.agents_doing != prefs::Doing::Nothing || !settings_panel.agents_read) return;
  auto shuntr = switch_shuntr();
  if (!shuntr) return;
  std::string style(prefs::STYLES[settings_panel.agents_style].key);
  std::string note(util::utf8::trim(agents_note.read().value()));
  settings_panel.agents_doing = prefs::Doing::Saving;
  settings_panel.agents_message.reset();
  cx.notify();
  cx.spawn(saving_agents(cx.app(), cx.weak(), Save{std::move(*shuntr), std::move(style), std::move(note)}, leave_count))
      .detach();
}

void Cabwright::agents_retry(Cx& cx) {
  if (!shuntr_program) {
    switch_note.reset();
    refresh_switch(cx);
    cx.notify();
  }
  settings_panel.agents_message.reset();
  read_agents(cx);
  cx.notify();
}

void Cabwright::agents_reset(Cx&) {
  settings_panel.agents_style = 0;
  agents_note.update([](input::Line& l, kit::Context<input::Line>& lx) { l.set_text({}, lx); });
  settings_panel.agents_doing = prefs::Doing::Nothing;
  settings_panel.agents_read = false;
  settings_panel.agents_message.reset();
}

namespace prefs {

namespace {

kit::Node again(const kit::Weak<Cabwright>& weak, const theme::Palette& p) {
  return ui::small_button("try again", p).with_id("agents again")
      .on_click(on_window(weak, [](Cabwright& w, Cabwright::Cx& cx) { w.agents_retry(cx); }));
}

}  // namespace

kit::Node agents_section(Cabwright& w, const theme::Palette& p, Cabwright::Cx& cx) {
  const auto weak = cx.weak();
  const state::SwitchFor f = w.switch_for();
  const std::string hint = "how this yard's agents work with you, and the line they know about you";
  if (std::holds_alternative<state::SwitchFor::NotHere>(f.value)) {
    kit::Node row = setting_row("Agents & you", hint, p);
    row.child(plain_line("Set by the operator on " + model::plain(w.yard_name) + "."));
    row.child(small("They are changed on that machine, with shuntr settings set.", p.muted));
    return row;
  }
  if (std::holds_alternative<state::SwitchFor::NoHome>(f.value)) {
    return setting_row("Agents & you", "this entry names no yard home: nothing is read or changed", p);
  }
  kit::Node row = setting_row("Agents & you", hint, p);
  // Shuntr's own failure sentences can carry what the yard said.
  const std::optional<std::string> message =
      w.settings_panel.agents_message ? std::optional<std::string>(model::plain(*w.settings_panel.agents_message)) : std::nullopt;
  if (!w.settings_panel.agents_read) {
    if (message) {
      row.child(plain_line(*message).with_id("agents message"));
      row.child(controls().child(again(weak, p)));
    } else if (!w.shuntr_program && w.switch_note && !w.switch_reading) {
      row.child(plain_line(model::plain(*w.switch_note)).with_id("agents note"));
      row.child(controls().child(again(weak, p)));
    } else {
      row.child(small("asking shuntr how agents work with you…", p.muted).with_id("agents asking"));
    }
    return row;
  }
  const bool busy = w.settings_panel.agents_doing == Doing::Saving;
  std::vector<kit::Node> segments;
  for (std::uint8_t i = 0; i < STYLES.size(); ++i) {
    segments.push_back(
        ui::segment(std::to_string(i + 1) + " · " + std::string(STYLES[i].label), i == w.settings_panel.agents_style, p)
            .with_id("agents style " + std::string(STYLES[i].key))
            .on_click(on_window(weak, [i](Cabwright& w, Cabwright::Cx& cx) {
              w.settings_panel.agents_style = i;
              cx.notify();
            })));
  }
  kit::Node styles = ui::segmented(std::move(segments), p);
  if (busy) styles.opacity(0.5f);
  row.child(controls().child(std::move(styles)));
  row.child(small(std::string(STYLES[w.settings_panel.agents_style].explanation), p.muted).with_id("agents explanation"));
  kit::Node about = field("about you", w.agents_note, "agents note", cx.app().window(w.window_handle), p);
  kit::Node save = ui::small_button("save (enter)", p).with_id("agents save")
                       .on_click(on_window(weak, [](Cabwright& w, Cabwright::Cx& cx) { w.save_agents(cx); }));
  if (busy) save.opacity(0.5f);
  about.child(std::move(save));
  row.child(std::move(about));
  if (message) row.child(plain_line(*message).with_id("agents message"));
  return row;
}

}  // namespace prefs

}  // namespace window
