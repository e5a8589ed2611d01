#include "shell/window.h"

#include "kit/window.h"

namespace shell {

kit::WindowOptions window_options() {
  kit::WindowOptions options;
  options.size = kit::Size{960, 640};
  options.min_size = kit::Size{624, 360};
  options.centered = true;
  options.title = "cabwright";
  options.app_id = "cabwright";
  options.focus = true;
  options.show = true;
  return options;
}

kit::Node Placeholder::render(kit::Window&, kit::Context<Placeholder>&) {
  kit::Node root = kit::div();
  return root;
}

Opener placeholder() {
  return root_view<Placeholder>([](kit::Window&, kit::App& app) { return app.make_value(Placeholder{}); });
}

}  // namespace shell
