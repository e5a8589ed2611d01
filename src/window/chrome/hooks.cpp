// The hooks: what a change in one feature asks of the others, in one place and in the
// order the root runs them. Each slice's part writes only the slice's own fields.
#include "window/cabwright.h"

namespace window {

namespace {

using S = model::Selected;

// The rows whose central pane is the board, not the talk pane.
bool on_board(const S& s) {
  return s.is<S::Decision>() || s.is<S::Decided>() || s.is<S::Grants>() || s.is<S::Teammates>() ||
         s.is<S::Pairing>() || s.is<S::Arrivals>() || s.is<S::Bead>();
}

}  // namespace

void Cabwright::on_yard_left(Cx& cx) {
  view.on_yard_left();
  chat.on_yard_left();
  drawer_bead.reset();
  switcher_at.reset();
  away_details = false;
  declining.reset();
  words.update([](input::Line& l, kit::Context<input::Line>& lx) { l.set_text({}, lx); });
  decisions.on_yard_left();
  cx.notify();
}

void Cabwright::on_yard_shown(bool place_given_back) {
  view.on_yard_shown(place_given_back);
  chat.on_yard_shown();
}

void Cabwright::on_row_changed(const model::Selected* now_row, std::optional<kit::Point> restore) {
  if (now_row && now_row->is<S::Bead>()) drawer_bead.reset();
  chat.on_row_changed();
  view.on_row_changed(now_row && on_board(*now_row), restore);
}

void Cabwright::after_change(std::pair<const std::string, state::Yard>& y, std::optional<Before> before,
                             model::Effects effects, Cx& cx) {
  if (before) return after_step(std::move(*before), std::move(effects), cx);
  after_held(y.first, y.second.key, std::move(effects), cx);
}

}  // namespace window
