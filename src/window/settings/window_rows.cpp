// The rows of "this window", "appearance" and "notifications": each control writes one
// field of a copy of the settings through `set`, which ignores a copy that changes nothing.
#include <algorithm>
#include <utility>

#include "window/app/actions.h"
#include "window/settings/row.h"
#include "window/settings/sections.h"
#include "window/ui/ui.h"

namespace window::prefs {

namespace {

using Change = std::function<void(settings::Settings&)>;

kit::ClickHandler changing(const kit::Weak<Cabwright>& weak, Change change) {
  return on_window(weak, [change = std::move(change)](Cabwright& w, Cabwright::Cx& cx) {
    settings::Settings next = w.settings;
    change(next);
    w.set(std::move(next), cx);
  });
}

std::uint8_t bounded(int size) { return static_cast<std::uint8_t>(std::clamp<int>(size, TEXT_LEAST, TEXT_MOST)); }

kit::Node size_button(const std::string& label, const std::string& id, bool dimmed, const theme::Palette& p,
                      const kit::Weak<Cabwright>& weak, Change change) {
  kit::Node b = ui::small_button(label, p).with_id(id).on_click(changing(weak, std::move(change)));
  if (dimmed) b.opacity(0.5f);
  return b;
}

// The three looks as segments of one control, the current one chosen.
kit::Node looks(const std::string& id_word, theme::Look current, const theme::Palette& p,
                const kit::Weak<Cabwright>& weak, theme::Look settings::Settings::*field) {
  std::vector<kit::Node> segments;
  for (theme::Look look : {theme::Look::Auto, theme::Look::Light, theme::Look::Dark}) {
    const std::string word(theme::word_of(look));
    segments.push_back(ui::segment(word, look == current, p).with_id(id_word + " " + word)
                           .on_click(changing(weak, [look, field](settings::Settings& s) { s.*field = look; })));
  }
  return ui::segmented(std::move(segments), p);
}

kit::Node switch_of(const std::string& id_word, bool on, const theme::Palette& p, const kit::Weak<Cabwright>& weak,
                    std::function<void(settings::Settings&, bool)> put) {
  std::vector<kit::Node> segments;
  for (bool value : {false, true}) {
    const std::string word = value ? "on" : "off";
    segments.push_back(ui::segment(word, value == on, p).with_id(id_word + " " + word)
                           .on_click(changing(weak, [put, value](settings::Settings& s) { put(s, value); })));
  }
  return ui::segmented(std::move(segments), p);
}

kit::Node check_box(const std::string& label, bool on, const theme::Palette& p, const kit::Weak<Cabwright>& weak,
                    bool settings::Notify::*kind) {
  kit::Node box = kit::div().flex_row().items_center().justify_center().size(kit::rems(1)).border(1)
                      .border_color(p.rule).rounded(3);
  if (on) box.child(ui::checkmark());
  return kit::div().with_id("notify " + label).flex_row().items_center().gap(kit::rems(0.375))
      .cursor(kit::Cursor::Pointer)
      .on_click(changing(weak, [kind](settings::Settings& s) { s.notifications.*kind = !(s.notifications.*kind); }))
      .child(std::move(box))
      .child(kit::text(label).nowrap());
}

}  // namespace

std::string size_words(std::uint8_t text) {
  return std::to_string(text) + (text == TEXT_USUAL ? " px, the usual size" : " px");
}

std::vector<kit::Node> this_window_rows(const Cabwright& w, const theme::Palette& p, Cabwright::Cx& cx) {
  const auto weak = cx.weak();
  const std::uint8_t text = w.settings.text;
  std::vector<kit::Node> rows;

  kit::Node size = setting_row("text size",
                               with_cmd("+= larger · ") + with_cmd("+- smaller · ") + with_cmd("+0 the usual size"), p);
  size.child(controls()
                 .child(size_button("smaller", "text smaller", text == TEXT_LEAST, p, weak,
                                    [](settings::Settings& s) { s.text = bounded(s.text - 1); }))
                 .child(kit::text(size_words(text)).with_id("text size"))
                 .child(size_button("larger", "text larger", text == TEXT_MOST, p, weak,
                                    [](settings::Settings& s) { s.text = bounded(s.text + 1); }))
                 .child(size_button("the usual size", "text usual", text == TEXT_USUAL, p, weak,
                                    [](settings::Settings& s) { s.text = TEXT_USUAL; })));
  rows.push_back(std::move(size));

  kit::Node tray = setting_row(
      "tray item",
      "while it is on, closing the window hides cabwright, which goes on following its yards: its tray item says "
      "what waits and shows it again, as starting cabwright again does, " +
          with_cmd("+q quits · off, there is no item and closing quits"),
      p);
  tray.child(controls().child(
      switch_of("menu bar", w.settings.menu_bar, p, weak, [](settings::Settings& s, bool on) { s.menu_bar = on; })));
  rows.push_back(std::move(tray));

  kit::Node mark = setting_row("tray mark", "auto is white on a dark desktop, black on a light one", p);
  mark.child(controls().child(looks("tray", w.settings.tray, p, weak, &settings::Settings::tray)));
  rows.push_back(std::move(mark));

  kit::Node about = setting_row("about cabwright", "which cabwright this is, and which shuntr is on this machine", p);
  about.child(controls().child(ui::small_button("show", p).with_id("about show")
                                   .on_click([weak](const kit::ClickEvent&, kit::Window& win, kit::App&) {
                                     weak.update([&](Cabwright& w, Cabwright::Cx& cx) { w.show_about(win, cx); });
                                   })));
  rows.push_back(std::move(about));
  return rows;
}

std::vector<kit::Node> appearance_rows(const Cabwright& w, const theme::Palette& p, Cabwright::Cx& cx) {
  kit::Node look =
      setting_row("light or dark", with_cmd("+shift+l the next of auto, light, dark · auto is the desktop's"), p);
  look.child(controls().child(looks("look", w.settings.look, p, cx.weak(), &settings::Settings::look)));
  std::vector<kit::Node> rows;
  rows.push_back(std::move(look));
  return rows;
}

std::vector<kit::Node> notification_rows(const Cabwright& w, const theme::Palette& p, Cabwright::Cx& cx) {
  const auto weak = cx.weak();
  const settings::Notify& n = w.settings.notifications;
  kit::Node row = setting_row("notifications", "Notify me about things I can't see right now.", p);
  row.child(controls().child(
      switch_of("notify", n.on, p, weak, [](settings::Settings& s, bool on) { s.notifications.on = on; })));
  if (n.on) {
    row.child(controls()
                  .child(check_box("mail", n.mail, p, weak, &settings::Notify::mail))
                  .child(check_box("decisions", n.decisions, p, weak, &settings::Notify::decisions))
                  .child(check_box("the yard's notices", n.notices, p, weak, &settings::Notify::notices)));
    if (w.permission && w.permission->refused) {
      row.child(kit::text(*w.permission->refused).with_id("notify refused").text_color(p.alarm));
    }
  }
  std::vector<kit::Node> rows;
  rows.push_back(std::move(row));
  return rows;
}

std::vector<kit::Node> section_rows(Cabwright& w, settings::Section section, const theme::Palette& p,
                                    Cabwright::Cx& cx) {
  std::vector<kit::Node> rows;
  switch (section) {
    case settings::Section::ThisWindow: return this_window_rows(w, p, cx);
    case settings::Section::Appearance: return appearance_rows(w, p, cx);
    case settings::Section::Notifications: return notification_rows(w, p, cx);
    case settings::Section::Yards: break;  // a list of its own: `Cabwright::talk_yards`
    case settings::Section::Agents: rows.push_back(agents_section(w, p, cx)); break;
    case settings::Section::Connection:
      rows.push_back(w.view_setting(p, cx));
      rows.push_back(w.run_setting(p, cx));
      break;
    case settings::Section::Voice: rows.push_back(voice_section(w, p, cx)); break;
    case settings::Section::Telemetry: rows.push_back(telemetry_section(w, p, cx)); break;
  }
  return rows;
}

}  // namespace window::prefs
