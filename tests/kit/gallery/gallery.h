// One screen with every kind of element, for looking at and for the screenshot test.
#pragma once

#include "kit/kit.h"

namespace gallery {

struct Gallery {
  kit::ScrollHandle rows;
  kit::ScrollHandle thread;
  kit::FocusHandle focus;
  std::shared_ptr<const kit::Image> picture;
  std::size_t selected = 2;
  int sent = 0;
  bool card = true;

  static kit::Entity<Gallery> make(kit::App& app);
  kit::Node render(kit::Window& w, kit::Context<Gallery>& cx);
};

}  // namespace gallery
