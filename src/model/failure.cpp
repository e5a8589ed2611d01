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

bool unknown_call(const Failure& f) {
  return f.kind == Failure::Case::Refused && begins(f.message, "no such method");
}

}  // namespace model
