// SEAM: operations that later changes fill; each does nothing until its feature arrives.
#include "window/cabwright.h"
#include "window/board/clicks.h"
#include "window/board/neighbours.h"
#include "window/board/paint.h"

namespace window {

// The words line's placeholder and the secret lines of the shown ask (the asks column).
void Cabwright::shown(Cx&) {}
// The pictures the shown lines need (the conversation screen).
void Cabwright::pictures(Cx&) {}
// Selecting a row waited for (navigation).
void Cabwright::seek_wanted(Cx&) {}
// Bringing a yard and row forward (navigation).
void Cabwright::forward(std::optional<std::string>, std::optional<model::Selected>, Cx&) {}
// Opening a listed yard and the yard switcher (yard management).
void Cabwright::switch_to(const std::string&, kit::Window&, Cx&) {}
void Cabwright::toggle_switcher(kit::Window&, Cx&) {}
// The settings panel (settings panel).
void Cabwright::toggle_settings(kit::Window&, Cx&) {}
// The about card and the away view's details (main window).
void Cabwright::show_about(kit::Window&, Cx&) {}
void Cabwright::flip_away_details(kit::Window&, Cx&) {}
// Re-reading the switcher's yard program (yard management).
void Cabwright::refresh_switch(Cx&) {}
// The timers of put-aside asks and of an open phone pairing (deciding asks, pairing).
void Cabwright::schedule_return_in(std::uint64_t, Cx&) {}
void Cabwright::schedule_pairing_end_in(std::uint64_t, Cx&) {}
// The voice session (voice).
void Cabwright::voice_refused(std::uint64_t, const std::string&, std::string, Cx&) {}
void Cabwright::end_voice(Cx&) {}
// The handlers of the input lines.
void Cabwright::send(Cx&) {}
void Cabwright::paste(Cx&) {}
void Cabwright::remove_last(Cx&) {}
void Cabwright::give(Cx&) {}
void Cabwright::open_phone_pairing(Cx&) {}
void Cabwright::submit_yard(Cx&) {}
void Cabwright::submit_view(Cx&) {}
void Cabwright::submit_run(Cx&) {}
void Cabwright::submit_voice_key(Cx&) {}
void Cabwright::save_agents(Cx&) {}

// SEAM: selecting a row, switching the mode and drawing a list row (navigation), in their
// plainest form until navigation defines them.
void Cabwright::select(model::Selected row, kit::Window&, Cx& cx) {
  change(cx, [row = std::move(row)](model::Model& m) { return m.select(row); });
}
void Cabwright::set_mode(model::Mode mode, kit::Window&, Cx& cx) {
  change(cx, [mode](model::Model& m) { return m.show(mode, std::nullopt); });
}
kit::Node Cabwright::row(const model::Row& r, model::Selected selection, const theme::Palette& p, Cx& cx) {
  kit::Node item = kit::div().with_id("row " + r.name).flex_row().gap(kit::px(8)).padding_x(kit::px(12))
                       .padding_y(kit::px(4)).cursor(kit::Cursor::Pointer)
                       .on_click(board::selecting(cx, std::move(selection)));
  if (r.selected) item.bg(board::ink(p.selected));
  item.child(kit::text(r.name).truncate().grow());
  if (!r.word.empty()) item.child(kit::text(r.word).text_color(board::ink(p.muted)));
  return item;
}
// SEAM: the reconnecting strip (yard management).
std::optional<kit::Node> Cabwright::reconnect_strip(const theme::Palette&) const { return std::nullopt; }
// SEAM: a file of a letter or a note (the conversation screen): its name for now.
kit::Node Cabwright::picture(const api::BlobRef& blob, bool, const theme::Palette& p, Cx&) {
  return kit::text(model::plain(blob.name)).text_size(kit::rems(0.875)).text_color(board::ink(p.muted));
}
// SEAM: the web view's check (settings panel): not known until it is built.
std::optional<bool> Cabwright::view_up_now() const { return std::nullopt; }

}  // namespace window

// SEAM: the "Screen" control (main window) and a list's section heading (asks column).
namespace window::screen {
kit::Node screen_control(const std::string& session, std::string id, const theme::Palette& p, Cabwright::Cx&) {
  return board::with_tip(kit::div().with_id(std::move(id)).flex_none().child(kit::text("Screen")
                             .text_size(kit::rems(0.75)).text_color(board::ink(p.link))),
                         "screen: " + model::plain(session), p);
}
}  // namespace window::screen

namespace window::ask {
kit::Node section_head(const std::string& title, const std::string& count, const theme::Palette& p) {
  return kit::div().flex_row().items_baseline().gap(kit::rems(0.5)).padding_x(kit::rems(0.75))
      .padding_y(kit::rems(0.5))
      .child(kit::text(title).text_size(kit::rems(0.875)).weight(600))
      .child(kit::text(count).text_size(kit::rems(0.875)).text_color(board::ink(p.muted)));
}
}  // namespace window::ask
