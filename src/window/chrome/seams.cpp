// SEAM: operations that later changes fill; each does nothing until its feature arrives.
#include "kit/window.h"
#include "window/cabwright.h"
#include "window/board/clicks.h"
#include "window/board/neighbours.h"
#include "window/board/paint.h"

namespace window {

// The pictures the shown lines need (the conversation screen).
void Cabwright::pictures(Cx&) {}
// The settings panel (settings panel).
void Cabwright::toggle_settings(kit::Window&, Cx&) {}
// The voice session (voice).
void Cabwright::voice_refused(std::uint64_t, const std::string&, std::string, Cx&) {}
void Cabwright::end_voice(Cx&) {}
// The handlers of the input lines.
void Cabwright::send(Cx&) {}
void Cabwright::paste(Cx&) {}
void Cabwright::remove_last(Cx&) {}
void Cabwright::submit_view(Cx&) {}
void Cabwright::submit_run(Cx&) {}
void Cabwright::submit_voice_key(Cx&) {}
void Cabwright::save_agents(Cx&) {}

// SEAM: the conversation screen's image overlay gives the focus back to where it was.
void Cabwright::shut_image(kit::Window& window, Cx& cx) {
  image_open.reset();
  window.focus(focus);
  cx.notify();
}
// SEAM: the settings panel.
void Cabwright::agents_reset(Cx&) {}
void Cabwright::view_probe(Cx&) {}
void Cabwright::run_probe(Cx&) {}
// SEAM: a file of a letter or a note (the conversation screen): its name for now.
kit::Node Cabwright::picture(const api::BlobRef& blob, bool, const theme::Palette& p, Cx&) {
  return kit::text(model::plain(blob.name)).text_size(kit::rems(0.875)).text_color(board::ink(p.muted));
}
// SEAM: the web view's check (settings panel): not known until it is built.
std::optional<bool> Cabwright::view_up_now() const { return std::nullopt; }

}  // namespace window

// ---- SEAM: panes and operations of other features that the frame calls ----
#include "model/text.h"
#include "model/words.h"
#include "window/frame/pane.h"
#include "window/state/counts.h"
#include "window/ui/ui.h"

namespace window {

namespace {
kit::Node plain_text(const std::string& s, const theme::Palette& p) {
  return kit::text(model::plain(s)).text_color(p.muted);
}
}  // namespace

// The conversation screen: the thread as plain text until it lands.
kit::Node Cabwright::talk_conversation(const std::string&, const theme::Palette& p, kit::Window&, Cx&) {
  kit::Node pane = kit::div().with_id("thread").flex_col().grow().min_h(kit::px(0)).overflow_y_scroll()
                       .track_scroll(talk_scroll).padding_x(kit::px(16)).padding_y(kit::px(8)).gap(kit::px(6));
  if (!model) return pane;
  for (const auto& e : model->entries(now(), zone())) {
    pane.child(kit::div().with_id("entry " + std::to_string(e.seq)).flex_col()
                   .child(plain_text(e.from + "  " + model::clock_time(e.at, zone()), p))
                   .child(kit::text(model::plain(e.text))));
  }
  return pane;
}
// The settings panel (settings panel).
kit::Node Cabwright::talk_settings(const theme::Palette&, kit::Window&, Cx&) { return kit::div().grow(); }
// The image overlay (conversation screen).
kit::Node Cabwright::image_layer(const theme::Palette&, kit::Window&, Cx&) { return kit::div(); }

}  // namespace window

// SEAM: the "Screen" control (main window).
namespace window::screen {
kit::Node screen_control(const std::string& session, std::string id, const theme::Palette& p, Cabwright::Cx& cx) {
  return board::with_tip(kit::div().with_id(std::move(id)).flex_none().cursor(kit::Cursor::Pointer)
                             .on_click(board::on_click_do(cx, [session](Cabwright& c, kit::Window& win,
                                                                        Cabwright::Cx& cx) {
                               c.open_screen(session, win, cx);
                             }))
                             .child(kit::text("Screen").text_size(kit::rems(0.75)).text_color(board::ink(p.link))),
                         "screen: what the session's pane shows");
}
}  // namespace window::screen

