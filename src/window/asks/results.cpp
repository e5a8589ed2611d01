// The answers of putting an ask aside and of ending a phone pairing, applied to the yard
// they were asked for, shown or held, whichever is shown when they come.
#include "window/cabwright.h"

namespace window {

void Cabwright::put_aside_answer(std::uint64_t yard_key, const std::string& bead, std::uint64_t ask,
                                 util::Status<api::Error> result, Cx& cx) {
  if (!result) {
    notice_in(yard_key, "not put aside: " + result.error().to_string(), cx);
    return;
  }
  change_in(yard_key, cx, [&](model::Model& m) { return m.deferred(bead, ask); });
  schedule_return_in(yard_key, cx);
}

void Cabwright::close_pairing_in(std::uint64_t yard_key, Cx& cx) {
  const model::Model* m = model_of(yard_key);
  if (client_of(yard_key) == nullptr) return;
  // The flag stands only while a close is on its way: what is never sent is never answered.
  decisions.pairing_closing = true;
  cx.notify();
  ask_in(yard_key, cx,
         [actor = m ? m->who : std::string()](const api::Client& c, const std::string&) {
           return c.device_pair_close(actor);
         },
         [](Cabwright& w, std::uint64_t k, util::Status<api::Error> r, Cx& x) {
           w.pairing_close_answer(k, std::move(r), x);
         });
}

void Cabwright::pairing_close_answer(std::uint64_t yard_key, util::Status<api::Error> result, Cx& cx) {
  decisions.pairing_closing = false;
  cx.notify();
  if (result) {
    change_in(yard_key, cx, [](model::Model& m) {
      m.pairing.reset();
      // The pairing's own notice, which a failed close or open set.
      m.pairing_notice.clear();
      return model::Effects{};
    });
    return;
  }
  change_in(yard_key, cx, [&](model::Model& m) { return m.pairing_close_failed(result.error()); });
}

}  // namespace window
