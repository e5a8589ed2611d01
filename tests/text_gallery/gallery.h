// One screen with the text elements: a line with pre-edit text, a masked line, a line with
// its placeholder, markdown with references, a link and a code copy control, and a
// terminal screen in colour. For looking at and for the screenshot test.
#pragma once

#include <string>
#include <vector>

#include "input/line.h"
#include "kit/kit.h"
#include "select/selection.h"

namespace text_gallery {

struct Gallery {
  kit::Entity<input::Line> words, secret, filter;
  kit::Entity<sel::Selection> selection;
  std::vector<std::string> opened;  // references followed
  std::vector<kit::Subscription> subs;

  static kit::Entity<Gallery> make(kit::App& app);
  kit::Node render(kit::Window& w, kit::Context<Gallery>& cx);
};

// The letter the gallery shows, and the terminal output.
extern const char* const LETTER;
extern const char* const SCREEN;

}  // namespace text_gallery
