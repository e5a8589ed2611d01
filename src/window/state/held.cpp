#include "window/state/held.h"

#include <utility>

namespace window::state {

namespace {
template <class T>
std::optional<T> take(std::optional<T>& o) {
  return std::exchange(o, std::nullopt);
}
}  // namespace

Held::Held(Held&& o) noexcept
    : yard(take(o.yard)),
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
      react_unsupported(o.react_unsupported) {}

Held& Held::operator=(Held&& o) noexcept {
  if (this != &o) {
    if (auto f = take(follow)) f->stop();
    yard = take(o.yard);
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
  }
  return *this;
}

Held::~Held() {
  if (auto f = take(follow)) f->stop();
}

}  // namespace window::state
