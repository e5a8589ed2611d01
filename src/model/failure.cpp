#include "model/failure.h"

#include "model/text.h"

namespace model {

Outcome outcome_of(const Failure& f) {
  using C = Failure::Case;
  switch (f.kind) {
    case C::Down:
    case C::Unreadable:
      return Outcome::Open;
    case C::Slow:
      if (f.retrying) return Outcome::Refused;
      return f.sent ? Outcome::Open : Outcome::NothingSent;
    case C::Refused:
      return f.code == "no_answer" ? Outcome::Open : Outcome::Refused;
    default:
      return Outcome::Refused;
  }
}

static_assert(std::variant_size_v<api::Error::Case> == 9);

Failure failure_of(const api::Error& e) {
  using C = Failure::Case;
  Failure f;
  f.sentence = e.to_string();
  f.kind = static_cast<C>(e.value.index());
  if (const auto* s = e.get<api::Error::Slow>()) {
    f.retrying = s->retrying;
    f.sent = s->sent;
  }
  if (const auto* r = e.refusal()) {
    f.code = r->code;
    f.message = r->message;
  }
  return f;
}

bool unknown_call(const Failure& f) {
  return f.kind == Failure::Case::Refused && begins(f.message, "no such method");
}

}  // namespace model
