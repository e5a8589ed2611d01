// The central pane by the selected row, each kind drawn by its own screen, and the bead
// drawer beside it.
#include "kit/window.h"
#include "model/text.h"
#include "window/cabwright.h"
#include "window/frame/frame.h"
#include "window/ui/ui.h"
#include "window/words/words.h"

namespace window {

namespace {

using kit::px;
using kit::rems;
using model::Selected;

// A pane that scrolls as a whole with the given handle.
kit::Node scrolled(kit::Node content, kit::ScrollHandle handle) {
  return kit::div()
      .with_id("pane")
      .flex_col()
      .grow()
      .min_h(px(0))
      .overflow_y_scroll()
      .track_scroll(std::move(handle))
      .child(std::move(content));
}

// A padded column of the pane's parts.
kit::Node stack() { return kit::div().flex_col().gap(rems(0.75)).p(rems(1)); }

kit::Node grants_pane(const model::Model& m, const theme::Palette& p) {
  kit::Node pane = stack();
  pane.child(kit::text("Grants").weight(600));
  if (m.grants.empty()) pane.child(frame::muted("none granted", p));
  for (const auto& g : m.grants) {
    std::string calls;
    for (const auto& c : g.calls) calls += (calls.empty() ? "" : ", ") + c;
    pane.child(kit::div()
                   .with_id("grant " + words::id_part(g.source))
                   .flex_col()
                   .gap(px(2))
                   .child(kit::text(model::plain(g.source)).weight(500))
                   .child(frame::muted(model::plain(calls.empty() ? "no call" : calls), p).text_size(rems(0.8125))));
  }
  return pane;
}

}  // namespace

kit::Node Cabwright::talk(const theme::Palette& p, kit::Window& window, Cx& cx) {
  if (!shown_yard().model || !shown_yard().model->selected) return kit::div().grow();
  const model::Model& m = *shown_yard().model;
  const Selected& row = *m.selected;
  if (const auto* d = row.as<Selected::Decision>()) {
    kit::Node cards = stack();
    if (auto detail = m.decision_detail(d->bead, now())) {
      for (const auto& ask : detail->asks) cards.child(decision_card(*detail, ask, p, window, cx));
    }
    return scrolled(std::move(cards), view.board_scroll);
  }
  if (const auto* d = row.as<Selected::Decided>()) {
    return scrolled(talk_decided(m, d->bead, d->ask, p, window, cx), view.board_scroll);
  }
  if (row.is<Selected::Grants>()) return scrolled(grants_pane(m, p), view.board_scroll);
  if (row.is<Selected::Teammates>()) return scrolled(talk_teammates(m, p, window, cx), view.board_scroll);
  if (row.is<Selected::Pairing>()) return scrolled(pairing_open(m, p, window, cx), view.board_scroll);
  if (const auto* c = row.as<Selected::Conversation>()) return talk_conversation(c->name, p, window, cx);
  if (row.is<Selected::Yard>()) return yard_page(p, window, cx);
  if (row.is<Selected::Arrivals>()) return talk_arrivals(m, p, window, cx);
  if (const auto* l = row.as<Selected::Line>()) return talk_line(m, l->name, p, window, cx);
  if (row.is<Selected::NoLine>()) return talk_no_line(m, p, window, cx);
  if (const auto* b = row.as<Selected::Bead>()) return talk_bead(b->name, m, view.bead_scroll, p, window, cx);
  return kit::div().grow();
}

// The yard's page: its head carries the button that marks its unread notices read.
kit::Node Cabwright::yard_page(const theme::Palette& p, kit::Window& window, Cx& cx) {
  return talk_yard(*shown_yard().model, p, window, cx).grow().min_h(px(0));
}

kit::Node Cabwright::talk_drawer(const theme::Palette& p, kit::Window& window, Cx& cx) {
  auto weak = cx.weak();
  const std::string& bead = *drawer_bead;
  kit::Node head = kit::div()
                       .flex_row()
                       .items_center()
                       .gap(rems(0.5))
                       .h(px(frame::STRIP))
                       .flex_none()
                       .padding_x(rems(0.75))
                       .border_b(1)
                       .border_color(p.rule)
                       .child(kit::text(model::plain(bead)).weight(600).truncate().grow())
                       .child(ui::small_button("Open", p).with_id("drawer open")
                                  .on_click([weak, bead](const kit::ClickEvent&, kit::Window&, kit::App&) {
                                    weak.update([&](Cabwright& w, Cx& cx) { w.select(Selected::Bead{bead}, cx); });
                                  }))
                       .child(ui::small_button("\xc3\x97", p).with_id("drawer close")
                                  .on_click([weak](const kit::ClickEvent&, kit::Window&, kit::App&) {
                                    weak.update([](Cabwright& w, Cx& cx) { w.shut_drawer(cx); });
                                  }));
  kit::Node drawer = kit::div()
                         .with_id("drawer")
                         .flex_col()
                         .w(px(340))
                         .flex_none()
                         .min_h(px(0))
                         .border_l(1)
                         .border_color(p.rule)
                         .bg(p.background)
                         .child(std::move(head));
  if (shown_yard().model)
    drawer.child(talk_bead(bead, *shown_yard().model, view.drawer_scroll, p, window, cx).grow().min_h(px(0)));
  drawer.child(kit::div().padding_x(rems(0.75)).padding_y(rems(0.375)).flex_none().child(
      ui::keys_hint("drawer keys", p, weak)));
  return drawer;
}

void Cabwright::shut_drawer(Cx& cx) {
  drawer_bead.reset();
  cx.notify();
}

}  // namespace window
