// One yard's card in the settings panel's yards section: its name, reach and state, its
// buttons and menu, its rename form and, for the open yard of this machine, start at login.
#include <utility>

#include "input/view.h"
#include "kit/window.h"
#include "model/text.h"
#include "window/cabwright.h"
#include "window/decide/pieces.h"
#include "window/rail/tip.h"
#include "window/ui/ui.h"
#include "window/yards/look.h"

namespace window {

namespace {

using yards::ink;

std::string reach_of(const settings::Yard& y) {
  if (!y.address.empty()) {
    return !y.session_file.empty() && !y.account.empty() ? y.address + " · signed in as " + y.account : y.address;
  }
  return y.socket.empty() ? "by this run's socket" : y.socket;
}

}  // namespace

kit::Node Cabwright::yard_card(const settings::Yard& y, const theme::Palette& p, Cx& cx) {
  const auto weak = cx.weak();
  const std::string name = y.name;
  const bool open_one = name == yard_name;
  const bool reached = !status_words.count(name);
  const auto member = y.member();
  kit::Node card = kit::div().with_id("yard card " + name).flex_col().gap(kit::px(4)).p(kit::px(10))
                       .bg(ink(p.surface)).border(1).border_color(ink(p.rule)).rounded(6);
  const std::string state_line = open_one && reached ? "open" : yard_waits(name);
  kit::Node left = kit::div().flex_col().grow().shrink().min_w(kit::px(0));
  left.child(kit::text(model::plain(y.title())).weight(600).truncate());
  const std::string state_words = std::string(y.address.empty() ? "local" : "paired") + " · " + state_line;
  left.child(yards::small(state_words, p).truncate().with_id("yard state " + name).tooltip(rail::tip(state_words)));
  kit::Node buttons = kit::div().flex_row().gap(kit::px(6)).flex_none();
  if (!open_one) {
    buttons.child(ui::small_button("open", p).with_id("yard open " + name)
                      .on_click(yards::on_window(weak, [name](Cabwright& w, kit::Window& win, Cx& cx) {
                        w.switch_to(name, win, cx);
                      })));
  }
  if (member) {
    buttons.child(ui::small_button("pair this device", p).with_id("yard pair this " + name)
                      .on_click(yards::on_window(weak, [name](Cabwright& w, kit::Window& win, Cx& cx) {
                        if (w.pairing || w.signing_in || w.env.yard) return;
                        w.pair_again(name, win, cx);
                        w.open_pairing(name, cx);
                      })));
  }
  buttons.child(ui::small_button("…", p).with_id("yard menu " + name)
                    .tooltip([bg = ink(p.background)](kit::Window&, kit::App&) {
                      return kit::div().bg(bg).p(kit::px(6)).rounded(4).child(kit::text("Yard actions"));
                    })
                    .on_click(yards::on_window(weak, [name](Cabwright& w, kit::Window&, Cx& cx) {
                      w.toggle_menu(name, cx);
                    })));
  card.child(kit::div().flex_row().items_start().justify_between().gap(kit::px(8)).child(std::move(left))
                 .child(std::move(buttons)));
  const std::string reach = model::plain(reach_of(y));
  card.child(yards::small(reach, p).truncate().with_id("yard reach " + name).tooltip(rail::tip(reach)));
  if (open_one && reached) card.child(yards::small(yard_waits(name), p).with_id("yard waits " + name));
  if (menu_for == name) {
    kit::Node menu = kit::div().with_id("yard menu list " + name).flex_col().bg(ink(p.background)).border(1)
                         .border_color(ink(p.rule)).rounded(6).padding_y(kit::px(4));
    auto item = [&](const char* word, const char* label, std::function<void(Cabwright&, kit::Window&, Cx&)> f) {
      const kit::Color lit = ink(p.hover);
      menu.child(kit::div().with_id(std::string("yard ") + word + " " + name).padding_x(kit::px(10))
                     .padding_y(kit::px(3)).cursor(kit::Cursor::Pointer)
                     .hover([lit](kit::Style& s) { s.background = lit; })
                     .on_click(yards::on_window(weak, std::move(f)))
                     .child(kit::text(label)));
    };
    if (!y.address.empty() && !member) {
      item("again", "pair again", [name](Cabwright& w, kit::Window& win, Cx& cx) { w.pair_again(name, win, cx); });
    }
    if (y.is_hosted()) {
      item("sign in", "sign in again",
           [name](Cabwright& w, kit::Window& win, Cx& cx) { w.sign_in_again(name, win, cx); });
    }
    item("rename", "rename", [name](Cabwright& w, kit::Window& win, Cx& cx) { w.rename_start(name, win, cx); });
    item("remove", "remove", [name](Cabwright& w, kit::Window&, Cx& cx) { w.remove_yard(name, cx); });
    card.child(std::move(menu));
  }
  const auto* renaming = adding ? adding->get<state::Adding::Rename>() : nullptr;
  if (renaming && renaming->name == name) {
    card.child(kit::text("another name for " + model::plain(name)));
    if (kit::Window* win = cx.app().window(window_handle)) card.child(asks::yard_field("name", add_name, *win, p));
    card.child(kit::div().flex_row().child(asks::yard_submit("rename (enter)", "yard rename save", pairing || signing_in,
                                                             p, weak)));
    if (yard_message) card.child(asks::form_message(*yard_message, p));
    card.child(asks::yard_help(
        "Its reach and its files stay, and what was written for it stays written. No two yards share a name.", p));
  }
  if (open_one && switch_for().here()) card.child(login_card(p, cx));
  return card;
}

kit::Node Cabwright::login_card(const theme::Palette& p, Cx& cx) {
  kit::Node block = kit::div().with_id("login block").flex_col().gap(kit::px(2));
  if (!shuntr_status) {
    block.child(yards::small(switch_reading || !switch_note ? "asking shuntr what starts at login…"
                                                            : "shuntr could not be read.",
                             p));
  } else if (!shuntr_status->daemon.service.supported) {
    block.child(yards::small("this system has no service manager shuntr writes to: nothing starts at login", p));
  } else {
    const bool on = shuntr_status->daemon.service.installed &&
                    (shuntr_status->drovr_login_service.installed || !shuntr_status->drovr_login_service.foreign.empty());
    const auto weak = cx.weak();
    kit::Node choice = kit::div().flex_row().border(1).border_color(ink(p.rule)).rounded(4);
    for (const auto& [label, value] : {std::pair{"off", false}, std::pair{"on", true}}) {
      kit::Node segment = kit::div().with_id(std::string("login ") + label).padding_x(kit::px(8)).cursor(kit::Cursor::Pointer)
                              .on_click(yards::on_window(weak, [value = value](Cabwright& w, kit::Window&, Cx& cx) {
                                w.set_login(value, cx);
                              }))
                              .child(kit::text(label).text_size(kit::rems(yards::SMALL)));
      if (value == on) segment.bg(ink(p.selected));
      choice.child(std::move(segment));
    }
    if (switch_work) choice.opacity(0.5f);
    block.child(kit::div().flex_row().items_center().gap(kit::px(8)).child(yards::small("start at login", p))
                    .child(std::move(choice)));
    const bool starts_now =
        !on && shown_yard().trouble && (!answered_while_adding || status_words.count(yard_name)) && !switch_work;
    const std::string note = "the yard's daemon and drovr's shared server start at login";
    block.child(yards::small(starts_now ? note + "; switching on starts the yard now as well" : note, p));
  }
  // A failure the operator must read: wrapped, never cut.
  if (switch_note) block.child(yards::small(*switch_note, p).with_id("switch note"));
  return block;
}

}  // namespace window
