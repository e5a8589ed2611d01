#include "window/ui/cut.h"

#include <vector>

#include "kit/window.h"

namespace window::ui {

std::string cut_middle(kit::Window& window, const std::string& text, float size, float width) {
  kit::TextStyle style;
  style.size = kit::rems(size);
  const kit::ResolvedText resolved = kit::resolve(style, window.rem_size());
  auto wide = [&](const std::string& t) { return window.text_system().shape(t, {}, resolved, kit::UNBOUNDED)->size().w; };
  if (wide(text) <= width) return text;
  // Where each character starts, so that no cut falls inside one.
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < text.size(); ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
  const std::size_t n = starts.size();
  // Keeping k characters: the first k/2 and the last k - k/2, the end taking the odd one.
  auto kept = [&](std::size_t k) {
    const std::size_t head = k / 2, tail = k - head;
    return text.substr(0, head < n ? starts[head] : text.size()) + "…" + text.substr(starts[n - tail]);
  };
  std::size_t lo = 0, hi = n - 1;  // lo always fits (or is the least there is)
  while (lo < hi) {
    const std::size_t mid = (lo + hi + 1) / 2;
    if (wide(kept(mid)) <= width) {
      lo = mid;
    } else {
      hi = mid - 1;
    }
  }
  return kept(lo);
}

}  // namespace window::ui
