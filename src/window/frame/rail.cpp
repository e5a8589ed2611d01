// The rail at the window's left: one tile per mode with what waits in it, the settings
// tile, and the feedback tile when the program has an analytics project.
#include "kit/window.h"
#include "window/frame/frame.h"
#include "window/frame/parts.h"
#include "window/rail/tip.h"
#include "window/state/counts.h"
#include "window/ui/ui.h"
#include "window/list/kept.h"

namespace window {

namespace {

using kit::px;
using kit::rems;

struct Tile {
  model::Mode mode;
  const char* mark;
  const char* label;
};
constexpr Tile TILES[] = {
    {model::Mode::Chat, "\xe2\x9c\x89", "chat"},
    {model::Mode::Decisions, "\xe2\x97\x86", "decisions"},
    {model::Mode::Timetable, "\xe2\x89\xa1", "timetable"},
};

std::uint64_t waiting_in(const state::Counts& c, model::Mode m) {
  switch (m) {
    case model::Mode::Chat: return c.mail;
    case model::Mode::Decisions: return c.decisions;
    case model::Mode::Timetable: return c.changed;
  }
  return 0;
}

kit::Node tile_frame(std::string id, bool on, bool hovered, const theme::Palette& p) {
  return kit::div()
      .with_id(std::move(id))
      .flex_col()
      .items_center()
      .gap(px(2))
      .mx(rems(0.25))
      .padding_y(rems(0.375))
      .rounded(6)
      .cursor(kit::Cursor::Pointer)
      .bg(on ? p.selected : hovered ? p.hover : theme::Color{});
}

}  // namespace

namespace frame {

kit::Node rail_column(Cabwright& w, const theme::Palette& p, kit::Window& window, Cabwright::Cx& cx) {
  auto weak = cx.weak();
  const model::Mode shown = w.settings.mode_of(w.yard_name);
  const state::Counts counts =
      list::shown_counts(w.kept, w.model_changes, w.shown_yard().model ? &*w.shown_yard().model : nullptr);
  kit::Node rail = kit::div()
                       .with_id("rail")
                       .flex_col()
                       // In rems, so that the tiles' words still fit at the largest text size.
                       .w(rems(4))
                       .flex_none()
                       .gap(rems(0.25))
                       .bg(p.surface)
                       .border_r(1)
                       .border_color(p.rule);
  rail.child(ui::band(p, STRIP));
  for (const Tile& t : TILES) {
    const std::uint8_t index = mode_index(t.mode);
    kit::Node tile = tile_frame("rail " + std::string(t.label), t.mode == shown && !w.settings_open,
                                w.layers.rail_hover == index, p)
                         .on_hover([weak, m = t.mode](bool over, kit::Window&, kit::App&) {
                           weak.update([&](Cabwright& w, Cabwright::Cx& cx) { w.hover_mode(m, over, cx); });
                         })
                         .on_click([weak, m = t.mode](const kit::ClickEvent&, kit::Window&, kit::App&) {
                           weak.update([&](Cabwright& w, Cabwright::Cx& cx) { w.set_mode(m, cx); });
                         })
                         .child(kit::text(t.mark).text_size(rems(1.125)))
                         .child(kit::text(t.label).nowrap().text_size(rems(0.6875)).text_color(p.muted));
    if (const std::uint64_t n = waiting_in(counts, t.mode); n > 0) {
      tile.child(kit::text(std::to_string(n)).with_id("rail count").text_size(rems(0.6875)).weight(600)
                     .text_color(p.accent_text));
    }
    rail.child(std::move(tile));
  }
  rail.child(kit::div().grow());
  if (w.means.project) rail.child(w.feedback_tile(p, window, cx));
  rail.child(tile_frame("rail settings", w.settings_open, false, p)
                 .mb(rems(0.5))
                 .tooltip(rail::tip("Settings (ctrl+,)"))
                 .on_click([weak](const kit::ClickEvent&, kit::Window& win, kit::App&) {
                   weak.update([&](Cabwright& w, Cabwright::Cx& cx) { w.toggle_settings(win, cx); });
                 })
                 .child(kit::text("\xe2\x9a\x99").text_size(rems(1.125)))
                 .child(kit::text("settings").nowrap().text_size(rems(0.6875)).text_color(p.muted)));
  return rail;
}

}  // namespace frame

void Cabwright::hover_mode(model::Mode mode, bool over, Cx& cx) {
  const std::uint8_t now = over ? frame::mode_index(mode) : std::uint8_t{255};
  // Leaving one tile for the next reports the leave after the enter: keep the newer one.
  if (!over && layers.rail_hover != frame::mode_index(mode)) return;
  layers.rail_hover = now;
  cx.notify();
}

}  // namespace window
