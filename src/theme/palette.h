// The two fixed palettes of the window and the choice between them.
#pragma once

#include "theme/appearance.h"
#include "theme/color.h"
#include "theme/look.h"

namespace theme {

struct Palette {
  Color background;   // the window, tooltips, chips
  Color surface;      // cards, columns, panels: a step darker than the background
  Color rule;         // borders, rules, bands, day breaks
  Color text;
  Color muted;        // secondary text, placeholders
  Color selected;     // the selected row or item
  Color hover;        // under the pointer
  Color accent;       // the cursor, primary buttons, the chosen segment
  Color on_accent;    // text drawn on the accent
  Color accent_text;  // accent-toned text
  Color alarm;        // failures and refusals
  Color link;
  Color violet;       // a second highlight hue
  Color good;
  Color selection;    // selected text (the accent, translucent)
  Color tint;         // a faint wash behind code blocks
  Color shadow;       // under raised cards
  bool dark = false;

  static const Palette& light();
  static const Palette& dark_palette();
  // Light for the look light, or auto under a light appearance; dark otherwise.
  static const Palette& of(Look look, Appearance appearance);

  bool operator==(const Palette&) const = default;
};

}  // namespace theme
