#include "theme/palette.h"

namespace theme {

namespace {

constexpr Palette LIGHT{
    Color::rgb(0xfbfaf8),   Color::rgb(0xf0eeea),   Color::rgb(0xd9d5ce),   Color::rgb(0x22242a),
    Color::rgb(0x6e727a),   Color::rgb(0xe0dcd4),   Color::rgb(0xe8e5df),   Color::rgb(0xd3602f),
    Color::rgb(0x161718),   Color::rgb(0x8f3c19),   Color::rgb(0xb3401c),   Color::rgb(0x1a56c8),
    Color::rgb(0x6440b8),   Color::rgb(0x3d8b4f),   Color::rgba(0xd3602f40), Color::rgba(0x0000000f),
    Color::rgba(0x1414141f), false,
};

constexpr Palette DARK{
    Color::rgb(0x1e2024),   Color::rgb(0x17181b),   Color::rgb(0x33363c),   Color::rgb(0xe3e5e8),
    Color::rgb(0x8d939c),   Color::rgb(0x2c3038),   Color::rgb(0x23262c),   Color::rgb(0xd3602f),
    Color::rgb(0x161718),   Color::rgb(0xeba17e),   Color::rgb(0xf0764f),   Color::rgb(0x7aa2f7),
    Color::rgb(0xb693f5),   Color::rgb(0x7fb069),   Color::rgba(0xd3602f55), Color::rgba(0xffffff14),
    Color::rgba(0x04050766), true,
};

}  // namespace

const Palette& Palette::light() { return LIGHT; }
const Palette& Palette::dark_palette() { return DARK; }

const Palette& Palette::of(Look look, Appearance appearance) {
  bool light = look == Look::Light ||
               (look == Look::Auto &&
                (appearance == Appearance::Light || appearance == Appearance::VibrantLight));
  return light ? LIGHT : DARK;
}

}  // namespace theme
