// The yards section: one card per listed yard and the three ways of adding one, or, for
// the environment's yard, why the list is not offered; then the add-a-yard form.
#include <utility>

#include "model/text.h"
#include "window/settings/row.h"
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

}  // namespace

kit::Node Cabwright::talk_yards(const theme::Palette& p, Cx& cx) {
  const auto weak = cx.weak();
  kit::Node pane = kit::div().with_id("settings yards").flex_col().gap(kit::rems(0.75)).w_full();
  // The line names the yard as the yard itself may have named it.
  pane.child(prefs::setting_row("yards",
                                "the window shows " + model::plain(which_yard()) + " · " +
                                    prefs::with_cmd("+y lists them · ") + prefs::with_cmd("+1 to 9 opens one"),
                                p));
  pane.child(prefs::small("A paired yard is called with this device's own token, so your picks and approvals there "
                          "count as yours, where over a peer link you only see what the link carries and an approval "
                          "never crosses.",
                          p.text));
  if (env.yard) {
    pane.child(prefs::small("CABWRIGHT_YARD is set, and this window is of the one yard it names: " + *env.yard +
                                ". The yards of the settings are for a start without it.",
                            p.muted)
                   .with_id("yards environment"));
    pane.child(prefs::controls().child(ui::small_button("pair again", p).with_id("yard again")
                                           .on_click(yards::on_window(weak, [](Cabwright& w, kit::Window& win,
                                                                               Cx& cx) {
                                             w.pair_again(std::nullopt, win, cx);
                                           }))));
  } else {
    for (const settings::Yard& entry : settings.yards) pane.child(yard_card(entry, p, cx));
    pane.child(prefs::controls()
                   .child(add_button<state::Adding::Near>(*this, "add a yard of this machine", "add near", p, weak))
                   .child(add_button<state::Adding::Far>(*this, "add a yard at an address", "add far", p, weak))
                   .child(add_button<state::Adding::Hosted>(*this, "add a hosted yard", "add hosted", p, weak)));
  }
  // One box, so that a form that opens can be scrolled into view whole.
  auto parts = yard_asked(p, cx);
  if (!parts.empty()) {
    kit::Node form = kit::div().with_id("yard form").flex_col().gap(kit::rems(1));
    for (auto& part : parts) form.child(std::move(part));
    pane.child(std::move(form));
  }
  return pane;
}

}  // namespace window
