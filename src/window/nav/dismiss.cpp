// "x" and "shift-x": on the yard's own row the notices marked read, one or all; on any
// other row "x" puts the shown ask aside.
#include <algorithm>

#include "window/cabwright.h"

namespace window {

namespace {

bool on_yard_row(const model::Model& m) { return m.selected && m.selected->is<model::Selected::Yard>(); }

}  // namespace

void Cabwright::dismiss(Cx& cx) {
  if (!shown_yard().model || !on_yard_row(*shown_yard().model)) {
    later_now(cx);
    return;
  }
  change(cx, [](model::Model& m) {
    model::Effects out;
    auto unread = std::find_if(m.notifications.begin(), m.notifications.end(), [](const auto& n) { return !n.read; });
    if (unread != m.notifications.end()) out.push_back(model::Effect::AckNotifications{unread->seq});
    return out;
  });
}

void Cabwright::dismiss_all(Cx& cx) {
  change(cx, [](model::Model& m) {
    model::Effects out;
    if (!on_yard_row(m)) return out;
    std::uint64_t through = 0;
    bool any = false;
    for (const auto& n : m.notifications) {
      if (n.read) continue;
      through = any ? std::max(through, n.seq) : n.seq;
      any = true;
    }
    if (any) out.push_back(model::Effect::AckNotifications{through});
    return out;
  });
}

}  // namespace window
