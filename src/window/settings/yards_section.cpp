// The yards section: one card per listed yard and the three ways of adding one, or, for
// the environment's yard, why the list is not offered; then the add-a-yard form. The
// section is a list of its own: a window may list thousands of yards, and only the cards
// in view are built.
#include <functional>
#include <memory>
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

}  // namespace

std::size_t prefs::yards_form_item(const Cabwright& w) {
  return HEAD_ROWS + (w.env.yard ? 2 : w.settings.yards.size() + 1);
}

kit::Node Cabwright::talk_yards(const theme::Palette& p, Cx& cx) {
  const auto weak = cx.weak();
  // Built while the frame is laid out, when the window's state they read still stands.
  using Item = std::function<kit::Node()>;
  auto items = std::make_shared<std::vector<Item>>();
  items->push_back([this, p] {
    // The line names the yard as the yard itself may have named it.
    return prefs::setting_row("yards",
                              "the window shows " + model::plain(which_yard()) + " · " +
                                  prefs::with_cmd("+y lists them · ") + prefs::with_cmd("+1 to 9 opens one"),
                              p);
  });
  items->push_back([p] {
    return prefs::small("A paired yard is called with this device's own token, so your picks and approvals there "
                        "count as yours, where over a peer link you only see what the link carries and an approval "
                        "never crosses.",
                        p.text);
  });
  if (env.yard) {
    items->push_back([this, p] {
      return prefs::small("CABWRIGHT_YARD is set, and this window is of the one yard it names: " + *env.yard +
                              ". The yards of the settings are for a start without it.",
                          p.muted)
          .with_id("yards environment");
    });
    items->push_back([p, weak] {
      return prefs::controls().child(ui::small_button("pair again", p).with_id("yard again")
                                         .on_click(yards::on_window(weak, [](Cabwright& w, kit::Window& win, Cx& cx) {
                                           w.pair_again(std::nullopt, win, cx);
                                         })));
    });
  } else {
    for (std::size_t i = 0; i < settings.yards.size(); ++i) {
      items->push_back([this, i, p, cx]() mutable { return yard_card(settings.yards[i], p, cx); });
    }
    items->push_back([this, p, weak] {
      return prefs::controls()
          .child(add_button<state::Adding::Near>(*this, "add a yard of this machine", "add near", p, weak))
          .child(add_button<state::Adding::Far>(*this, "add a yard at an address", "add far", p, weak))
          .child(add_button<state::Adding::Hosted>(*this, "add a hosted yard", "add hosted", p, weak));
    });
  }
  // One item, so that a form that opens can be scrolled into view whole.
  items->push_back([this, p, cx]() mutable {
    kit::Node form = kit::div().with_id("yard form").flex_col().gap(kit::rems(1));
    for (auto& part : yard_asked(p, cx)) form.child(std::move(part));
    return form;
  });
  return kit::list(list::kept(kept).yards, items->size(),
                   [items](std::size_t i) {
                     kit::Node item = (*items)[i]();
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
