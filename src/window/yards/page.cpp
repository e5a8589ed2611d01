// The yard page: the yard's notices and the mail of writers with no row of their own, in one
// list by sequence number, with the mark-all-read button and the keys of the page.
#include <memory>

#include "model/words.h"
#include "window/cabwright.h"
#include "window/list/kept.h"
#include "window/ui/ui.h"
#include "window/yards/look.h"
#include "window/yards/said.h"

namespace window {

namespace {

using yards::ink;

kit::Node notice_line(const model::Notice& n, const model::Zone& zone, const theme::Palette& p, Cabwright& w,
                      Cabwright::Cx& cx) {
  kit::Node line = kit::div().with_id("notice " + std::to_string(n.seq)).flex_col().gap(kit::px(2));
  kit::Node head = kit::div().flex_row().gap(kit::px(8));
  head.child(kit::text(model::clock(n.at, zone)).text_color(ink(p.muted)));
  if (!n.bead.empty()) head.child(kit::text(n.bead).weight(600));
  line.child(std::move(head));
  line.child(kit::text(n.text).text_color(ink(n.read ? p.muted : p.text)));
  for (const auto& f : n.files) line.child(kit::div().p(kit::px(4)).child(w.picture(f, false, p, cx)));
  return line;
}

}  // namespace

kit::Node Cabwright::talk_yard(const model::Model& m, const theme::Palette& p, kit::Window&, Cx& cx) {
  kit::Node page = kit::div().with_id("yard page").flex_col().grow().min_h(kit::px(0));
  if (auto strip = reconnect_strip(p)) page.child(std::move(*strip));
  const std::shared_ptr<const list::YardRows> rows = yard_rows(m);
  const std::size_t unread = rows->page.unread;
  kit::Node head = kit::div().flex_col().gap(kit::px(2)).padding_x(kit::px(16)).padding_y(kit::px(8)).border_b(1)
                       .border_color(ink(p.rule));
  kit::Node top = kit::div().flex_row().items_center().justify_between().child(kit::text("yard").weight(600));
  if (unread > 0) {
    top.child(ui::small_button("mark " + std::to_string(unread) + " read (X)", p).with_id("mark all read")
                  .on_click(yards::on_window(cx.weak(), [](Cabwright& w, kit::Window&, Cx& cx) {
                    w.dismiss_all(cx);
                  })));
  }
  head.child(std::move(top));
  head.child(yards::small("What the yard reports, apart from every conversation, and mail from anyone who has no row.", p));
  page.child(std::move(head));
  kit::Node list;
  if (rows->page.lines.empty()) {
    list = kit::div().with_id("notices").flex_col().grow().padding_x(kit::px(16)).padding_y(kit::px(8))
               .child(kit::text("No notices. The yard reports here what you subscribe to.").text_color(ink(p.muted)));
  } else {
    // Only the lines in view are laid out, and only they are made into words: a yard may
    // report thousands. Items are built while the frame is laid out, after this update and
    // before the model can change: each takes the window in an update of its own.
    list = kit::list(view.talk_scroll, rows->page.lines.size(),
                     [rows, weak = cx.weak(), shown = &m, p](std::size_t i) {
                       const yards::Line& said = rows->page.lines[i];
                       kit::Node line = kit::div().padding_x(kit::px(16)).padding_y(kit::px(4));
                       weak.update([&](Cabwright& w, Cx& cx) {
                         if (said.notice) {
                           if (auto n = yards::notice_at(*shown, rows->page, i)) {
                             line.child(notice_line(*n, w.zone(), p, w, cx));
                           }
                         } else if (auto e = yards::entry_at(*shown, rows->page, i, w.now(), w.zone(), rows->known)) {
                           line.child(w.entry(*e, i, p, cx).with_id("entry " + std::to_string(e->seq)));
                         }
                       });
                       return line;
                     })
               .with_id("notices")
               .grow()
               .min_h(kit::px(0));
  }
  page.child(std::move(list));
  if (!m.notice.empty()) {
    page.child(kit::text("! " + m.notice).text_size(kit::rems(yards::SMALL)).text_color(ink(p.alarm))
                   .padding_x(kit::px(16)));
  }
  page.child(kit::div().flex_row().items_center().gap(kit::px(6)).padding_x(kit::px(16)).padding_y(kit::px(6))
                 .child(yards::small("x marks one notice read, X all of them; mail is read when shown here", p))
                 .child(yards::small("·", p))
                 .child(ui::keys_hint("keys hint yard", p, cx.weak())));
  return page;
}

std::shared_ptr<const list::YardRows> Cabwright::yard_rows(const model::Model& m) {
  auto work = [&] { return list::YardRows{yards::lines_of(m), model::KnownBeads(m.known_beads())}; };
  return list::kept_if(shown_yard().model && &m == &*shown_yard().model, list::kept(kept).yard, model_changes, 0, work);
}

}  // namespace window
