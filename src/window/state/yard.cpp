#include "window/state/yard.h"

#include <utility>

namespace window::state {

namespace {
template <class T>
std::optional<T> take(std::optional<T>& o) {
  return std::exchange(o, std::nullopt);
}
}  // namespace

Yard::Yard(Yard&& o) noexcept
    : entry(take(o.entry)),
      client(take(o.client)),
      receiving(take(o.receiving)),
      follow(take(o.follow)),
      model(take(o.model)),
      trouble(take(o.trouble)),
      trouble_kind(o.trouble_kind),
      me(take(o.me)),
      approving(take(o.approving)),
      refused_approvals(std::exchange(o.refused_approvals, {})),
      refusals(std::exchange(o.refusals, {})),
      returns(o.returns),
      next_return(take(o.next_return)),
      key(o.key),
      react_unsupported(o.react_unsupported),
      typed(std::exchange(o.typed, {})),
      attached(std::exchange(o.attached, {})),
      place(take(o.place)) {}

Yard& Yard::operator=(Yard&& o) noexcept {
  if (this != &o) {
    if (auto f = take(follow)) f->stop();
    entry = take(o.entry);
    client = take(o.client);
    receiving = take(o.receiving);
    follow = take(o.follow);
    model = take(o.model);
    trouble = take(o.trouble);
    trouble_kind = o.trouble_kind;
    me = take(o.me);
    approving = take(o.approving);
    refused_approvals = std::exchange(o.refused_approvals, {});
    refusals = std::exchange(o.refusals, {});
    returns = o.returns;
    next_return = take(o.next_return);
    key = o.key;
    react_unsupported = o.react_unsupported;
    typed = std::exchange(o.typed, {});
    attached = std::exchange(o.attached, {});
    place = take(o.place);
  }
  return *this;
}

Yard::~Yard() {
  if (auto f = take(follow)) f->stop();
}

void Yard::hand_kept_to(Yard& next) {
  next.typed = std::exchange(typed, {});
  next.attached = std::exchange(attached, {});
  next.place = take(place);
}

}  // namespace window::state
