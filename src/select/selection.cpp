#include "select/selection.h"

namespace sel {

std::string Selection::selected_text() const {
  if (!source || range.end <= range.begin || range.end > source->size()) return {};
  return source->substr(range.begin, range.end - range.begin);
}

void Selection::clear(kit::Context<Selection>& cx) {
  if (empty()) return;
  anchor.reset();
  focus.reset();
  words = false;
  dragging = false;
  element = 0;
  source.reset();
  range = {};
  cx.notify();
}

}  // namespace sel
