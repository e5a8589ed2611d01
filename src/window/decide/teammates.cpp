// Asking the yard to remove a teammate: it files the removal as an ask of its own.
#include "model/teammates.h"
#include "model/text.h"
#include "model/words.h"
#include "window/cabwright.h"
#include "window/decide/pieces.h"
#include "window/ui/ui.h"

namespace window {

void Cabwright::remove_teammate(const std::string& name, Cx& cx) {
  // The mark is set only with a request that will clear it.
  if (!shown_yard().client || decisions.removing.count({shown_yard().key, name})) return;
  decisions.removing.insert({shown_yard().key, name});
  cx.notify();
  ask_in(
      shown_yard().key, cx,
      [name](const api::Client& c, const std::string& actor) { return c.uninvite_teammate(name, actor); },
      [name](Cabwright& w, std::uint64_t k, util::Result<api::Uninvited, api::Error> r, Cx& cx) {
        w.decisions.removing.erase({k, name});
        cx.notify();
        if (r) {
          w.notice_in(k, model::uninvited_line(name, *r), cx);
          return;
        }
        w.notice_in(k, model::not_filed(r.error()), cx);
        if (model::outcome_of(model::failure_of(r.error())) == model::Outcome::Open) {
          w.run_in(k, {model::Effect::Asks{}}, cx);
        }
      });
}

kit::Node Cabwright::talk_teammates(const model::Model& m, const theme::Palette& p, kit::Window&, Cx& cx) {
  kit::Node card = kit::div().with_id("teammates card").flex_col().gap(kit::px(6)).p(kit::px(16)).grow();
  card.child(kit::text("Teammates").weight(600));
  for (const auto& t : m.teammates) {
    kit::Node row = kit::div().flex_row().items_center().gap(kit::px(8));
    row.child(kit::text(model::plain(t.name)));
    // Whether the operator may remove someone is the yard's to say; only their own row
    // has no button.
    if (t.name != m.who) {
      if (decisions.removing.count({shown_yard().key, t.name})) {
        row.child(asks::small("Removing…", p));
      } else {
        auto weak = cx.weak();
        row.child(ui::small_button("Remove", p).with_id("teammates remove " + t.name)
                      .on_click([weak, name = t.name](const kit::ClickEvent&, kit::Window&, kit::App&) {
                        weak.update([&](Cabwright& w, Cx& cx) { w.remove_teammate(name, cx); });
                      }));
      }
    }
    card.child(std::move(row));
  }
  if (!m.notice.empty()) card.child(asks::small(m.notice, p));
  return card;
}

}  // namespace window
