// One blocking job of yard management off the UI thread, its value applied to the window on
// it; a window that is gone by then drops the value.
#pragma once

#include <utility>

#include "window/cabwright.h"

namespace window::yards {

template <class Job, class Apply>
kit::Async<> run_then(kit::App& app, kit::Weak<Cabwright> weak, Job job, Apply apply) {
  auto value = co_await app.background().run(std::move(job));
  weak.update([&](Cabwright& w, Cabwright::Cx& cx) { apply(w, std::move(value), cx); });
}

template <class Job, class Apply>
void in_background(Cabwright::Cx& cx, Job job, Apply apply) {
  cx.spawn(run_then(cx.app(), cx.weak(), std::move(job), std::move(apply))).detach();
}

}  // namespace window::yards
