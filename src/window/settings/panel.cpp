// The settings panel's frame: opening and closing it, choosing a section, and its drawing
// around the shown section's rows.
#include <utility>

#include "util/utf8.h"
#include "window/settings/row.h"
#include "window/settings/sections.h"
#include "window/ui/ui.h"

namespace window {

namespace {

using prefs::on_window;

kit::Node header(const theme::Palette& p, const kit::Weak<Cabwright>& weak) {
  kit::Node back = ui::small_button("back (esc)", p).with_id("settings back");
  back.on_click([weak](const kit::ClickEvent&, kit::Window& win, kit::App&) {
    weak.update([&](Cabwright& w, Cabwright::Cx& cx) { w.toggle_settings(win, cx); });
  });
  return kit::div().flex_row().items_center().justify_between().w_full()
      .child(kit::text("Settings").weight(600).text_size(kit::rems(1.25)))
      .child(std::move(back));
}

kit::Node section_list(const Cabwright& w, const theme::Palette& p, const kit::Weak<Cabwright>& weak) {
  kit::Node list = kit::div().with_id("settings sections").flex_col().flex_none().w(kit::rems(11)).gap(kit::px(2));
  const settings::Section shown = w.shown_section();
  const bool telemetry = w.telemetry_offered();
  const theme::Color hover = p.hover;
  for (settings::Section s : prefs::SECTIONS) {
    if (s == settings::Section::Telemetry && !telemetry) continue;
    kit::Node row = kit::div().with_id("settings section " + std::string(settings::word_of(s))).w_full()
                        .padding_x(kit::rems(0.625)).padding_y(kit::rems(0.3125)).rounded(4)
                        .child(kit::text(std::string(prefs::label_of(s))).truncate());
    if (s == shown) {
      row.bg(p.selected);
    } else {
      row.cursor(kit::Cursor::Pointer).hover([hover](kit::Style& st) { st.background = hover; });
      row.on_click(on_window(weak, [s](Cabwright& w, Cabwright::Cx& cx) { w.pick_section(s, cx); }));
    }
    list.child(std::move(row));
  }
  return list;
}

kit::Node footer(const Cabwright& w, const theme::Palette& p, const kit::Weak<Cabwright>& weak) {
  kit::Node row = kit::div().flex_row().items_center().gap(kit::rems(0.375)).w_full().text_size(kit::rems(0.875))
                      .text_color(p.muted);
  if (!w.settings_file) {
    row.child(kit::text("Not kept: there is no home directory to keep them in.").truncate().shrink());
    return row;
  }
  // A name that is not UTF-8 is shown with U+FFFD; the link keeps its bytes.
  row.child(kit::text("Saved to " + util::utf8::lossy(w.settings_file->native())).with_id("settings saved")
                .truncate().shrink());
  const std::filesystem::path folder = w.settings_file->parent_path();
  if (!folder.empty()) {
    row.child(kit::text("·").flex_none());
    row.child(prefs::link("reveal", "settings reveal", p)
                  .on_click(on_window(weak, [url = asks::dir_url(folder.native())](Cabwright& w, Cabwright::Cx& cx) {
                    prefs::open_address(w, url, cx);
                  })));
  }
  return row;
}

kit::Node keys_line(const theme::Palette& p, const kit::Weak<Cabwright>& weak) {
  return kit::div().flex_row().items_center().gap(kit::rems(0.375)).text_size(kit::rems(0.875)).text_color(p.muted)
      .child(kit::text(prefs::with_cmd("+, or esc goes back")).nowrap())
      .child(kit::text("·"))
      .child(ui::keys_hint("keys hint settings", p, weak));
}

}  // namespace

bool Cabwright::telemetry_offered() const {
  return shown_yard().model && shown_yard().model->is_operator() && !shown_yard().model->no_telemetry;
}

settings::Section Cabwright::shown_section() const {
  if (settings.section == settings::Section::Telemetry && !telemetry_offered()) return settings::Section::ThisWindow;
  return settings.section;
}

void Cabwright::toggle_settings(kit::Window& window, Cx& cx) {
  shut_menu();
  settings_open = !settings_open;
  chat.forget_hover();
  drawer_bead.reset();
  forget_typed_secret();
  shown(cx);
  read_agents(cx);
  if (settings_open && settings.section == settings::Section::Telemetry) view_probe(cx);
  const bool to_words = !settings_open && shown_yard().model && shown_yard().model->selected &&
                        shown_yard().model->selected->is<model::Selected::Conversation>();
  if (to_words) {
    words.read().focus.focus(window);
  } else {
    focus.focus(window);
  }
  cx.notify();
}

void Cabwright::pick_section(settings::Section section, Cx& cx) {
  shut_menu();
  settings::Settings next = settings;
  next.section = section;
  set(std::move(next), cx);
  if (section == settings::Section::Telemetry) view_probe(cx);
}

kit::Node Cabwright::talk_settings(const theme::Palette& p, kit::Window&, Cx& cx) {
  const kit::Weak<Cabwright> weak = cx.weak();
  kit::Node panel = kit::div().with_id("settings").flex_col().grow().min_w(kit::px(0)).min_h(kit::px(0)).overflow_hidden().bg(p.background)
                        .text_color(p.text);
  kit::Node body = kit::div().flex_col().flex_1().min_h(kit::px(0)).gap(kit::rems(0.75)).padding_x(kit::rems(1.25))
                       .padding_y(kit::rems(1));
  body.child(header(p, weak));
  const bool yards = shown_section() == settings::Section::Yards;
  // The yards section scrolls as a list of its own, under the strip.
  kit::Node pane = yards ? kit::div().flex_col().flex_1().min_w(kit::px(0)).min_h(kit::px(0)).gap(kit::rems(1))
                         : kit::div().with_id("settings pane").flex_col().flex_1().min_w(kit::px(0))
                               .gap(kit::rems(1)).overflow_y_scroll().pr(kit::rems(0.5));
  if (auto strip = reconnect_strip(p)) pane.child(std::move(*strip));
  if (yards) {
    pane.child(talk_yards(p, cx));
  } else {
    pane.children_from(prefs::section_rows(*this, shown_section(), p, cx));
  }
  if (settings_error) pane.child(kit::text("! not kept: " + *settings_error).with_id("settings not kept")
                                     .text_color(p.alarm));
  body.child(kit::div().flex_row().flex_1().min_h(kit::px(0)).gap(kit::rems(1.25))
                 .child(section_list(*this, p, weak))
                 .child(std::move(pane)));
  body.child(footer(*this, p, weak));
  body.child(keys_line(p, weak));
  panel.child(std::move(body));
  return panel;
}

}  // namespace window
