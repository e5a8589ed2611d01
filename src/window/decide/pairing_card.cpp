// The pairing card of the shown yard: the form that opens a pairing, or the open pairing's
// QR code, code and time left, with its End button.
#include "input/view.h"
#include "kit/window.h"
#include "model/words.h"
#include "select/key.h"
#include "select/text.h"
#include "theme/palette.h"
#include "window/cabwright.h"
#include "window/decide/pieces.h"
#include "window/decide/qr.h"

namespace window {

using asks::button;
using asks::ink;
using asks::small;

kit::Node Cabwright::pairing_form(const theme::Palette& p, kit::Window& window, Cx& cx) {
  kit::Node form = kit::div().flex_col().gap(kit::px(6));
  const kit::FocusHandle line_focus = decisions.phone_name.read().focus;
  form.child(kit::div().flex_row().items_center().gap(kit::px(8))
                 .child(kit::text("device").flex_none())
                 .child(kit::div().with_id("pairing name").grow().border(1).border_color(ink(p.rule))
                            .padding_x(kit::px(6)).padding_y(kit::px(3))
                            .on_mouse_down(kit::MouseButton::Left,
                                           [line_focus](const kit::MouseDownEvent&, kit::Window& w, kit::App&) {
                                             line_focus.focus(w);
                                           })
                            .child(input::view(decisions.phone_name, window, {"pairing line"}))));
  form.child(small("names the phone: Open shows its code and QR for 10 minutes", p));
  if (decisions.pairing_opening) {
    form.child(small("Opening…", p));
  } else {
    const bool named = !model::trim(decisions.phone_name.read().value()).empty();
    form.child(button("Open", "pairing open", p, cx.weak(), named ? &Cabwright::open_phone_pairing : nullptr));
  }
  return form;
}

kit::Node Cabwright::pairing_open(const model::Model& m, const theme::Palette& p, kit::Window& window, Cx& cx) {
  kit::Node card = kit::div().with_id("pairing card").flex_col().gap(kit::px(8)).p(kit::px(16)).grow();
  card.child(kit::text("Pair a phone").weight(600));
  if (m.no_pairing) {
    card.child(kit::text("this yard's shuntr is older than the pairing view (it needs shuntr from 30 Oct 2026 or "
                         "later)"));
    return card;
  }
  card.child(small(m.pairing ? "open for " + model::plain(m.pairing->device) : "no pairing open", p));
  kit::Node area = kit::div().with_id("pairing").flex_col().gap(kit::px(8)).overflow_y_scroll();
  if (!m.pairing) {
    area.child(pairing_form(p, window, cx));
  } else {
    const api::DevicePairing& open = *m.pairing;
    if (!open.qr) {
      area.child(small("reading the QR…", p));
    } else if (open.qr->empty()) {
      area.child(small("this yard names no address: type the code", p));
    } else if (auto png = asks::qr_png(*open.qr)) {
      if (!decisions.qr_image || decisions.qr_image->first != *open.qr) {
        auto decoded = kit::Image::decode(*png);
        decisions.qr_image.emplace(*open.qr, decoded ? *decoded : nullptr);
      }
      area.child(kit::img(decisions.qr_image->second, small("the QR would not draw: type the code", p))
                     .with_id("pairing qr").w(kit::px(240)).h(kit::px(240)).flex_none());
    } else {
      area.child(small("the QR would not draw: type the code", p));
    }
    area.child(sel::text(sel::key(std::string("pairing"), std::string("code"), open.code),
                            "```\n" + open.code + "\n```", selection));
    area.child(small(model::pairing_left(open.expires, now()), p));
    if (decisions.pairing_closing) {
      area.child(small("Ending…", p));
    } else {
      area.child(button("End", "pairing end", p, cx.weak(), &Cabwright::close_phone_pairing));
    }
  }
  card.child(std::move(area));
  if (!m.pairing_notice.empty()) card.child(small(m.pairing_notice, p));
  return card;
}

}  // namespace window
