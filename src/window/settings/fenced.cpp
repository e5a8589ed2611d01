// SEAM: see fenced.h.
#include "window/settings/fenced.h"

#include <algorithm>

namespace window::ask {

std::string fenced(const std::string& text) {
  std::size_t longest = 0, run = 0;
  for (char c : text) {
    run = c == '`' ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  const std::string fence(std::max<std::size_t>(3, longest + 1), '`');
  return fence + "\n" + text + "\n" + fence;
}

}  // namespace window::ask
