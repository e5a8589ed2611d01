// SEAM: operations that later changes fill; each does nothing until its feature arrives.
#include "kit/window.h"
#include "window/cabwright.h"
#include "window/board/clicks.h"
#include "window/board/neighbours.h"
#include "window/board/paint.h"

namespace window {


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

