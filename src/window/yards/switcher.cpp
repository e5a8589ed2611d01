// The switcher overlay, with one row per listed yard, and the status row of this machine's
// yard with its Start, Stop and install buttons.
#include <algorithm>
#include <cmath>
#include <utility>

#include "kit/list_extent.h"
#include "kit/window.h"
#include "model/text.h"
#include "window/cabwright.h"
#include "window/list/kept.h"
#include "window/rail/tip.h"
#include "window/state/counts.h"
#include "window/ui/ui.h"
#include "window/yards/look.h"
#include "window/yards/marks.h"

namespace window {

namespace {

using W = state::SwitchWork;
using yards::ink;

struct Row {
  std::string label;
  int colour = 4;
  std::optional<std::pair<std::string, std::string>> button;  // label, id
};

const char* NO_SHUNTR = "There is no shuntr on this machine.";
// The switcher panel's width in rems, and how far below the window's top it floats.
constexpr float SWITCHER_WIDTH = 28;
constexpr float SWITCHER_TOP = 40;

}  // namespace

std::vector<kit::Node> Cabwright::switch_rows(const theme::Palette& p, Cx& cx) {
  const state::SwitchFor f = switch_for();
  std::vector<kit::Node> rows;
  if (std::holds_alternative<state::SwitchFor::NotHere>(f.value)) return rows;
  if (std::holds_alternative<state::SwitchFor::NoHome>(f.value)) {
    rows.push_back(kit::div().with_id("switch row").padding_x(kit::px(12)).padding_y(kit::px(4))
        .child(kit::text("the entry names no yard home").text_size(kit::rems(0.8f)).text_color(ink(p.muted))));
    return rows;
  }
  const bool answers =
      shown_yard().model && (!shown_yard().trouble || (answered_while_adding && !status_words.count(yard_name)));
  const bool followed_trouble = shown_yard().trouble && shown_yard().model &&
                                shown_yard().trouble_kind == state::Retried && !answered_while_adding;
  const std::pair<std::string, std::string> start{"Start", "switch start"};
  const auto install = std::pair<std::string, std::string>{
      switch_note && *switch_note == NO_SHUNTR ? "install shuntr" : "try again", "switch try again"};
  const bool running = shuntr_status && (shuntr_status->daemon.running || shuntr_status->server.running);
  Row row;
  if (switch_work == W::Starting) {
    row = {"Starting…", 7, std::nullopt};
  } else if (switch_work == W::Stopping) {
    row = {"Stopping…", 7, std::nullopt};
  } else if (switch_work == W::Installing) {
    row = {"Installing shuntr…", 7, std::nullopt};
  } else if (followed_trouble && shuntr_status && !running) {
    row = {"Stopped", 4, start};
  } else if (followed_trouble) {
    row = {"Reconnecting…", 4, std::nullopt};
    if (switch_shuntr()) {
      row.button = start;
    } else if (switch_note) {
      row.button = install;
    }
  } else if (!shuntr_program && switch_note && answers) {
    row = {"Running · shuntr is not installed", 10, install};
  } else if (!shuntr_program && switch_note) {
    row = {"shuntr is not installed", 10, install};
  } else if (answers) {
    row = {"Running", 13, std::pair<std::string, std::string>{"Stop", "switch stop"}};
  } else if (!start_failure.empty()) {
    std::string lines;
    for (const auto& l : start_failure) lines += (lines.empty() ? "" : "; ") + l;
    row = {lines, 10, start};
  } else if (!shuntr_program) {
    row = {"…", 4, std::nullopt};
  } else if (no_yard) {
    row = {"No yard", 4, std::nullopt};
  } else if (!shuntr_status) {
    row = {"…", 4, std::nullopt};
  } else if (running) {
    row = {"Starting…", 7, start};
  } else {
    row = {"Stopped", 4, start};
  }
  kit::Node out = kit::div().with_id("switch row").flex_row().items_center().gap(kit::px(8)).padding_x(kit::px(12))
                      .padding_y(kit::px(4));
  // The state is a sentence to be read: cut to the row's width, it shows whole on hover.
  out.child(kit::text(row.label).with_id("switch state").truncate().tooltip(rail::tip(row.label)).grow().shrink()
                .min_w(kit::px(0)).text_size(kit::rems(0.8f))
                .text_color(ink(yards::colour(p, row.colour))));
  if (row.button) {
    const std::string id = row.button->second;
    out.child(ui::quiet_button(row.button->first, id, p)
                  .on_click(yards::on_window(cx.weak(), [id](Cabwright& w, kit::Window&, Cx& cx) {
                    if (id == "switch start") {
                      w.start_yard(cx);
                    } else if (id == "switch stop") {
                      w.stop_yard(cx);
                    } else {
                      w.install_shuntr(cx);
                    }
                  })));
  }
  rows.push_back(std::move(out));
  return rows;
}

namespace {

// One listed yard's row: its mark, title and kind, its count of what waits, its key, and
// how it is reached or why it is not.
kit::Node switcher_row(Cabwright& w, std::size_t i, const theme::Palette& p, const kit::Weak<Cabwright>& weak) {
  using Cx = Cabwright::Cx;
  const settings::Yard& y = w.settings.yards[i];
  const bool shown_yard = y.name == w.yard_name;
  const kit::Color lit = ink(p.hover);
  kit::Node row = kit::div().with_id("switch " + y.name).flex_col().gap(kit::px(2)).padding_x(kit::px(12))
                      .padding_y(kit::px(6)).text_size(kit::rems(yards::SMALL)).cursor(kit::Cursor::Pointer)
                      .hover([lit](kit::Style& s) { s.background = lit; })
                      .on_click(yards::on_window(weak, [name = y.name](Cabwright& w, kit::Window& win, Cx& cx) {
                        w.switch_to(name, win, cx);
                      }));
  if (w.switcher_at == i) row.bg(ink(p.selected));
  kit::Node first = kit::div().flex_row().items_center().gap(kit::px(8));
  const theme::Color mark = theme::rgb(yards::mark_colour(y.name, p.dark));
  first.child(kit::div().size(kit::px(8)).rounded_full().bg(ink(mark)).flex_none());
  kit::Node title = kit::text(model::plain(y.title())).truncate().shrink();
  if (shown_yard) title.weight(600);
  first.child(std::move(title));
  first.child(kit::text(y.address.empty() ? "local" : "paired").text_size(kit::rems(0.75f))
                  .text_color(ink(p.muted)).flex_none());
  first.child(kit::div().grow());
  const auto open = w.open_yards.find(y.name);
  const model::Model* m = open != w.open_yards.end() && open->second.model ? &*open->second.model : nullptr;
  const auto word = w.status_words.find(y.name);
  kit::Node tile = kit::div().with_id("switch count " + y.name).flex_none();
  if (m != nullptr && word == w.status_words.end()) {
    const auto said = (shown_yard ? list::shown_counts(w.kept, w.model_changes, m) : state::Counts::of(*m)).switcher();
    const auto count = said.first;
    tile.child(kit::text(std::to_string(count)).text_color(ink(count > 0 ? p.accent_text : p.muted)));
    tile.tooltip([line = said.second, bg = ink(p.background)](kit::Window&, kit::App&) {
      return kit::div().bg(bg).p(kit::px(6)).rounded(4).child(kit::text(line));
    });
  }
  first.child(std::move(tile));
  if (i < 9) {
    first.child(kit::text("ctrl+" + std::to_string(i + 1)).text_size(kit::rems(0.75f)).text_color(ink(p.muted))
                    .flex_none());
  }
  row.child(std::move(first));
  if (word != w.status_words.end()) {
    kit::Node second = kit::div().flex_row().items_center().gap(kit::px(8));
    second.child(kit::text("not reached: " + word->second).text_size(kit::rems(0.75f)).text_color(ink(p.alarm)));
    if (word->second == "sign in again") {
      second.child(ui::small_button("sign in again", p).with_id("switch sign in " + y.name)
                       .on_click(yards::on_window(weak, [name = y.name](Cabwright& w, kit::Window& win, Cx& cx) {
                         w.sign_in_again(name, win, cx);
                       })));
    } else if (!y.address.empty()) {
      second.child(ui::small_button("pair again", p).with_id("switch again " + y.name)
                       .on_click(yards::on_window(weak, [name = y.name](Cabwright& w, kit::Window& win, Cx& cx) {
                         w.pair_again(name, win, cx);
                       })));
    }
    row.child(std::move(second));
  } else {
    std::string reach;
    if (!y.address.empty()) {
      reach = !y.session_file.empty() && !y.account.empty() ? y.address + " · signed in as " + y.account : y.address;
    } else {
      reach = y.socket.empty() ? "by this run's socket" : y.socket;
    }
    row.child(kit::text(model::plain(reach)).truncate().text_size(kit::rems(0.75f)).text_color(ink(p.muted)));
  }
  return row;
}

}  // namespace

kit::Node Cabwright::switcher(const theme::Palette& p, kit::Window& window, Cx& cx) {
  const auto weak = cx.weak();
  // Only the rows in view are built. The list is as tall as its rows, as far as they are
  // known, and shrinks to what the window holds above the foot; once the rows it drew are
  // measured, a height that was only estimated is drawn again.
  const std::size_t count = settings.yards.size();
  const float extent = kit::list_extent(view.switcher_scroll, count);
  if (std::exchange(list::kept(kept).switcher_extent, extent) != extent) {
    window.on_next_frame([rows = view.switcher_scroll, count, extent](kit::Window& win, kit::App&) {
      const float now = kit::list_extent(rows, count);
      if (std::abs(now - extent) > 0.5f && rows.viewport().h + 0.5f >= std::min(now, extent)) win.request_redraw();
    });
  }
  kit::Node panel = kit::list(view.switcher_scroll, count,
                              [this, pal = p, weak](std::size_t i) { return switcher_row(*this, i, pal, weak); })
                        .with_id("switcher rows")
                        .h(kit::px(extent))
                        .shrink()
                        .min_h(kit::px(0));
  const kit::Color strong = ink(p.text);
  // Its pieces break apart only where the panel is too narrow for the line.
  kit::Node foot = kit::div().flex_row().flex_wrap().flex_none().items_center().gap(kit::px(6))
                       .padding_x(kit::px(12)).padding_y(kit::px(6)).text_size(kit::rems(0.75f))
                       .text_color(ink(p.muted));
  foot.child(kit::text("↑↓ move · ↵ open · esc close ·").nowrap());
  foot.child(kit::text("+ add a yard").nowrap().with_id("switch add").cursor(kit::Cursor::Pointer)
                 .hover([strong](kit::Style& s) { s.text.color = strong; })
                 .on_click(yards::on_window(weak, [](Cabwright& w, kit::Window& win, Cx& cx) {
                   w.add_yard_from_switcher(win, cx);
                 })));
  foot.child(kit::div().flex_row().flex_none().items_center().gap(kit::px(6)).child(kit::text("·"))
                 .child(ui::keys_hint("keys hint switch", p, weak)));
  kit::Node box = kit::div().with_id("switcher").flex_col().w(kit::rems(SWITCHER_WIDTH)).max_w(kit::percent(100))
                      .shrink().min_h(kit::px(0)).bg(ink(p.background)).border(1).border_color(ink(p.rule))
                      .rounded(8).padding_y(kit::px(6)).shadow(kit::Shadow{ink(p.shadow), {0, 6}, 20, 0})
                      // A press inside is not the press outside that closes the panel.
                      .on_mouse_down(kit::MouseButton::Left, [](const kit::MouseDownEvent&, kit::Window& win,
                                                                kit::App&) { win.stop_propagation(); })
                      .child(std::move(panel))
                      .child(std::move(foot));
  // Floating over the window near its top, which does not move under it; a press anywhere
  // outside closes it.
  return kit::div().with_id("switcher layer").absolute().inset(kit::px(0)).flex_col().items_center()
      .padding_x(kit::px(16)).pt(kit::px(SWITCHER_TOP)).pb(kit::px(16))
      .on_mouse_down(kit::MouseButton::Left, [weak](const kit::MouseDownEvent&, kit::Window& win, kit::App&) {
        weak.update([&](Cabwright& w, Cx& cx) {
          if (w.switcher_at) w.toggle_switcher(win, cx);
        });
        // The press only closes the panel: it neither drags nor maximises by the strip.
        win.stop_propagation();
      })
      // Nothing under the panel follows the pointer: no drag of the strip begins over it.
      .on_mouse_move([](const kit::MouseMoveEvent&, kit::Window& win, kit::App&) { win.stop_propagation(); })
      .child(std::move(box));
}

}  // namespace window
