// The one window's fixed options, and the root view it shows until the window's state
// takes its place.
#pragma once

#include "kit/app.h"
#include "kit/element.h"
#include "kit/platform.h"
#include "util/result.h"

#include <functional>

namespace kit {
class Window;
}

namespace shell {

// 960 by 640 points, at least 624 by 360, centred, titled and known to the desktop as
// "cabwright", shown and focused on opening.
kit::WindowOptions window_options();

// Opens the window with the options, building its root view inside the opening.
using Opener = std::function<util::Result<kit::WindowHandle>(kit::App&, kit::WindowOptions)>;

// The opener for a root view of type V made by `build`.
template <class V>
Opener root_view(std::function<kit::Entity<V>(kit::Window&, kit::App&)> build) {
  return [build = std::move(build)](kit::App& app, kit::WindowOptions options) {
    return app.open_window<V>(std::move(options), build);
  };
}

// An empty root view of the window's colour.
struct Placeholder {
  kit::Node render(kit::Window& window, kit::Context<Placeholder>& cx);
};

Opener placeholder();

}  // namespace shell
