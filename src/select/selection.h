// The one text selection of the window, shared by every rich-text element. Empty until
// selectable text arrives; the window already makes it and redraws when it changes.
#pragma once

namespace sel {

struct Selection {
  bool operator==(const Selection&) const = default;
};

}  // namespace sel
