// The yards section: one card per listed yard and the three ways of adding one, or, for
// the environment's yard, why the list is not offered; then the add-a-yard form. The
// section is a list of its own: a window may list thousands of yards, and only the cards
// in view are built.
#include <utility>

#include "model/text.h"
#include "window/list/kept.h"
#include "window/settings/row.h"
#include "window/settings/sections.h"
#include "window/ui/ui.h"
#include "window/yards/look.h"

namespace window {

namespace {

using Cx = Cabwright::Cx;

template <class Way>
kit::Node add_button(const Cabwright& w, const std::string& label, const std::string& id, const theme::Palette& p,
                     const kit::Weak<Cabwright>& weak) {
  kit::Node b = ui::small_button(label, p).with_id(id).on_click(
      yards::on_window(weak, [](Cabwright& w, kit::Window& win, Cx& cx) { w.add_yard(state::Adding{Way{}}, win, cx); }));
  if (w.adding && w.adding->is<Way>()) b.bg(p.selected);
  return b;
}

// The rows above the cards: the section's line and what pairing means.
constexpr std::size_t HEAD_ROWS = 2;

// One item of the section's list: its two head rows, then the environment's words and the
// pair-again button or a card per yard and the ways of adding one, then the form.
kit::Node yards_item(Cabwright& w, std::size_t i, std::size_t cards, std::size_t form, const theme::Palette& p,
                     Cx& cx) {
  const auto weak = cx.weak();
  if (i == 0) {
    // The line names the yard as the yard itself may have named it.
    return prefs::setting_row("yards",
                              "the window shows " + model::plain(w.which_yard()) + " · " +
                                  prefs::with_cmd("+y lists them · ") + prefs::with_cmd("+1 to 9 opens one"),
                              p);
  }
  if (i == 1) {
    return prefs::small("A paired yard is called with this device's own token, so your picks and approvals there "
                        "count as yours, where over a peer link you only see what the link carries and an approval "
                        "never crosses.",
                        p.text);
  }
  if (i == form) {
    // One item, so that a form that opens can be scrolled into view whole.
    kit::Node box = kit::div().with_id("yard form").flex_col().gap(kit::rems(1));
    for (auto& part : w.yard_asked(p, cx)) box.child(std::move(part));
    return box;
  }
  if (w.env.yard && i == HEAD_ROWS) {
    return prefs::small("CABWRIGHT_YARD is set, and this window is of the one yard it names: " + *w.env.yard +
                            ". The yards of the settings are for a start without it.",
                        p.muted)
        .with_id("yards environment");
  }
  if (w.env.yard) {
    return prefs::controls().child(ui::small_button("pair again", p).with_id("yard again")
                                       .on_click(yards::on_window(weak, [](Cabwright& w, kit::Window& win, Cx& cx) {
                                         w.pair_again(std::nullopt, win, cx);
                                       })));
  }
  if (i - HEAD_ROWS < cards) return w.yard_card(w.settings.yards[i - HEAD_ROWS], p, cx);
  return prefs::controls()
      .child(add_button<state::Adding::Near>(w, "add a yard of this machine", "add near", p, weak))
      .child(add_button<state::Adding::Far>(w, "add a yard at an address", "add far", p, weak))
      .child(add_button<state::Adding::Hosted>(w, "add a hosted yard", "add hosted", p, weak));
}

}  // namespace

std::size_t prefs::yards_form_item(const Cabwright& w) {
  return HEAD_ROWS + (w.env.yard ? 2 : w.settings.yards.size() + 1);
}

kit::Node Cabwright::talk_yards(const theme::Palette& p, Cx& cx) {
  // Built while the frame is laid out, when the window's state they read still stands; by
  // their place, so that a frame costs the cards in view and not one builder per yard.
  const std::size_t cards = env.yard ? 0 : settings.yards.size();
  const std::size_t form = prefs::yards_form_item(*this);
  return kit::list(list::kept(kept).yards, form + 1,
                   [this, cards, form, p, c = cx](std::size_t i) mutable {
                     kit::Node item = yards_item(*this, i, cards, form, p, c);
                     if (i > 0) item.mt(kit::rems(0.75));
                     return item;
                   })
      .with_id("settings pane")
      .flex_1()
      .min_w(kit::px(0))
      .min_h(kit::px(0))
      .pr(kit::rems(0.5));
}

}  // namespace window
