// The first run's one runner. Included at the end of first_run.h.
#pragma once

#include <type_traits>

namespace window::firstrun {

namespace detail {

template <class Background, class Apply>
kit::Async<> working(kit::App& app, kit::Weak<FirstRun> weak, Background background, Apply apply) {
  auto value = co_await app.background().run(std::move(background));
  // A view that is gone drops the value.
  weak.update([&](FirstRun& f, FirstRun::Cx& cx) {
    f.doing.reset();
    apply(f, std::move(value), cx);
    cx.notify();
  });
}

}  // namespace detail

// One action at a time: while one runs, another is neither started nor queued.
template <class Background, class Apply>
void FirstRun::work(std::string text, Background background, Apply apply, Cx& cx) {
  if (doing) return;
  doing = std::move(text);
  said.reset();
  cx.notify();
  cx.spawn(detail::working(cx.app(), cx.weak(), std::move(background), std::move(apply))).detach();
}

}  // namespace window::firstrun
