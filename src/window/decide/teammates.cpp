// Asking the yard to remove a teammate: it files the removal as an ask of its own.
#include "model/teammates.h"
#include "model/words.h"
#include "window/cabwright.h"

namespace window {

void Cabwright::remove_teammate(const std::string& name, Cx& cx) {
  // The mark is set only with a request that will clear it.
  if (!client || removing.count({key, name})) return;
  removing.insert({key, name});
  cx.notify();
  ask_in(
      key, cx, [name](const api::Client& c, const std::string& actor) { return c.uninvite_teammate(name, actor); },
      [name](Cabwright& w, std::uint64_t k, util::Result<api::Uninvited, api::Error> r, Cx& cx) {
        w.removing.erase({k, name});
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

}  // namespace window
