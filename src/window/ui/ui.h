// Small drawing pieces every pane of the window uses: the palette in force, bands, the
// card layer of an overlay, small and quiet buttons, segmented controls and the keys link.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "kit/app.h"
#include "kit/element.h"
#include "theme/palette.h"

namespace kit {
class App;
class Window;
}  // namespace kit

namespace window {
struct Cabwright;
}

namespace window::ui {

// The palette of the look in force under the window's appearance.
const theme::Palette& palette(const kit::Window& window, const kit::App& app);

// A full-width block of `height` points that keeps its height, ruled along its foot.
kit::Node band(const theme::Palette& p, float height);

// An overlay over the whole window at `layer`: a dimmed backdrop (id `backdrop_id`) whose
// click runs `close`, and the card centred on it; a click on the card stays on the card.
using Close = std::function<void(kit::Window&, kit::App&)>;
kit::Node card_layer(std::string backdrop_id, int layer, kit::Node card, Close close, const theme::Palette& p);
// The framed box of a card on a card layer.
kit::Node card(const theme::Palette& p);

// A small text button: muted label on a framed box, highlighted under the pointer. The
// caller gives it its id and click.
kit::Node small_button(std::string label, const theme::Palette& p);
// The low-emphasis button of a status row: the label alone, underlined under the pointer.
kit::Node quiet_button(std::string label, std::string id, const theme::Palette& p);
// One option of a segmented control, filled when chosen; and the control joining them.
kit::Node segment(std::string label, bool chosen, const theme::Palette& p);
kit::Node segmented(std::vector<kit::Node> segments, const theme::Palette& p);
// The tick of a check box.
kit::Node checkmark();

// "? all keys" at a pane's foot; a click shows or hides the keys overlay.
kit::Node keys_hint(std::string id, const theme::Palette& p, kit::Weak<Cabwright> window);

}  // namespace window::ui
