#include "theme/palette.h"

namespace theme {

namespace {

constexpr Palette LIGHT{
    rgb(0xfbfaf8), rgb(0xf0eeea), rgb(0xd9d5ce),    rgb(0x22242a),    rgb(0x6e727a),    rgb(0xe0dcd4),
    rgb(0xe8e5df), rgb(0xd3602f), rgb(0x161718),    rgb(0x8f3c19),    rgb(0xb3401c),    rgb(0x1a56c8),
    rgb(0x6440b8), rgb(0x3d8b4f), rgba(0xd3602f40), rgba(0x0000000f), rgba(0x1414141f), false,
};

constexpr Palette DARK{
    rgb(0x1e2024), rgb(0x17181b), rgb(0x33363c),    rgb(0xe3e5e8),    rgb(0x8d939c),    rgb(0x2c3038),
    rgb(0x23262c), rgb(0xd3602f), rgb(0x161718),    rgb(0xeba17e),    rgb(0xf0764f),    rgb(0x7aa2f7),
    rgb(0xb693f5), rgb(0x7fb069), rgba(0xd3602f55), rgba(0xffffff14), rgba(0x04050766), true,
};

}  // namespace

const Palette& Palette::light() { return LIGHT; }
const Palette& Palette::dark_palette() { return DARK; }

const Palette& Palette::of(Look look, Appearance appearance) {
  bool light = look == Look::Light || (look == Look::Auto && appearance == Appearance::Light);
  return light ? LIGHT : DARK;
}

}  // namespace theme
