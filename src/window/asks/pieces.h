// The small drawn pieces of the decisions column and the cards: headings, the card's
// buttons, and the colour crossing from the palette to the kit.
#pragma once

#include <string>
#include <string_view>

#include "kit/element.h"
#include "theme/palette.h"
#include "window/cabwright.h"
#include "window/list/heads.h"

namespace window::ask {

using Cx = Cabwright::Cx;

inline kit::Color ink(theme::Color c) { return kit::Color{c.r, c.g, c.b, c.a}; }

// Sizes the column and the cards use.
inline constexpr float SMALL = 0.875f;  // rem
inline constexpr float EXTRA_SMALL = 0.75f;
inline constexpr float CORNER = 6;  // points: 0.375 rem

// The card's main button: a click decides the shown ask.
kit::Node send_button(std::string id, std::string label, bool enabled, const theme::Palette& p, Cx& cx);
// A click approves the shown run or setup.
kit::Node approve_button(std::string id, std::string_view yard, bool unlocks, bool enabled,
                         const theme::Palette& p, Cx& cx);
// "Show" or "Hide" beside the secret line; a click flips its masking.
kit::Node show_button(std::string id, bool shown, const theme::Palette& p, Cx& cx);

// Small muted text.
kit::Node muted(std::string text, const theme::Palette& p, float size = SMALL);
// A card's foot line: the key hints of `hints` (parted by " · "), then "? all keys" with the
// id `keys_id`. Lines break between hints only, and each "·" stays with the hint after it.
kit::Node hint_foot(std::string_view hints, std::string keys_id, const theme::Palette& p, Cx& cx);
// A click handler that runs `f(window, cx)` inside an update of the window, while it exists.
template <class F>
kit::ClickHandler clicks(kit::Weak<Cabwright> weak, F f) {
  return [weak = std::move(weak), f = std::move(f)](const kit::ClickEvent&, kit::Window&, kit::App&) {
    weak.update([&](Cabwright& w, Cx& wcx) { f(w, wcx); });
  };
}
template <class F>
kit::ClickHandler clicks(Cx& cx, F f) {
  return clicks(cx.weak(), std::move(f));
}
// Where the decided filter stands among the column's rows: after the heading, the waiting
// rows with their topic headings and the Decided heading.
std::size_t filter_item(const model::Model& m, model::Time now);
// A press of the left button anywhere in the box gives the line the focus, and nothing else
// handles that press.
kit::Node& focus_on_press(kit::Node& box, const kit::Entity<input::Line>& line);

}  // namespace window::ask
