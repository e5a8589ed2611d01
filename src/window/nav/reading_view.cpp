// The reading view's part of the hooks: what a change of yard or of row takes from where
// the operator reads.
#include "window/nav/reading_view.h"

namespace window {

void ReadingView::pin_to_newest() {
  talk_scroll.scroll_to_end();
  stick_bottom = true;
  keep_stage = 2;
}

void ReadingView::on_yard_left() {
  pending_restore.reset();
  pending_spot.reset();
}

void ReadingView::on_yard_shown(bool place_given_back) {
  below = 0;
  pin_to_newest();
  if (place_given_back) kept_spot.reset();
  if (!pending_restore) board_scroll.scroll_to_item(0);
}

void ReadingView::on_row_changed(bool on_board, std::optional<kit::Point> restore) {
  pending_restore.reset();
  pending_spot.reset();
  // A kept reading place belongs to the thread it was taken in: applied after a change of
  // row it would move another one.
  keep_stage = 2;
  correction = 0;
  if (on_board) {
    board_scroll.scroll_to_item(0);
  } else if (restore) {
    talk_scroll.set_offset(*restore);
  } else {
    kept_spot.reset();
    below = 0;
    pin_to_newest();
  }
}

}  // namespace window
