// Where the operator reads: the panes' scroll handles, the talk pane's pin to the newest
// letter and the count of those come below, and the kept places on their way back into
// the panes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "kit/element.h"
#include "window/state/place.h"

namespace window {

struct ReadingView {
  kit::ScrollHandle talk_scroll, board_scroll, drawer_scroll, list_scroll, switcher_scroll;
  // The central pane's bead screen and its "No line" list scroll here.
  kit::ScrollHandle bead_scroll;
  // A row the keys selected: the list brings it into view when it next draws it.
  bool reveal_selected = false;

  // The talk pane's offset in a conversation a card was opened from, by its party, given
  // back when the card gives way to that conversation again.
  std::optional<std::pair<std::string, kit::Point>> kept_spot;
  // Letters come below the place read, counted on the jump button.
  std::uint64_t below = 0;
  // The talk pane is pinned to the newest letter at the next layout.
  bool stick_bottom = false;
  std::uint8_t keep_stage = 2;
  // A board row's kept distance, given back once its content is there.
  std::optional<std::pair<model::Selected, float>> pending_restore;
  bool restore_tried = false;
  // The talk pane's kept place for a row shown again (none: at the newest), given back
  // once the row's lines are there.
  std::optional<std::pair<model::Selected, std::optional<state::Spot>>> pending_spot;
  // Set by keep_place: the row read at the top and its distance, and the correction the
  // drawing still owes.
  std::size_t kept_row = 0;
  float kept_distance = 0;
  float correction = 0;
  kit::Size talk_size;

  // Pins the talk pane to the newest letter.
  void pin_to_newest();
  // The hooks' part of the reading view (see Cabwright's hooks).
  void on_yard_left();
  void on_yard_shown(bool place_given_back);
  void on_row_changed(bool on_board, std::optional<kit::Point> restore);
};

}  // namespace window
