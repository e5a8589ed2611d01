// SEAM: operations that later changes fill; each does nothing until its feature arrives.
#include "window/cabwright.h"

namespace window {

// SEAM: the add-a-yard form (deciding asks, pairing and drafts).
std::vector<kit::Node> Cabwright::yard_asked(const theme::Palette&, Cx&) { return {}; }

}  // namespace window
