#include "support/picture.h"

#include "util/png.h"

namespace support {

namespace {

struct Rgb {
  unsigned char r, g, b;
};

// The colour of one pixel of the screenshot.
Rgb pixel(std::uint32_t x, std::uint32_t y, std::uint32_t w, std::uint32_t h) {
  const std::uint32_t bar = h / 16;
  if (y < bar) return x > w - bar * 3 && x % bar > bar / 4 && x % bar < bar * 3 / 4 ? Rgb{220, 90, 80} : Rgb{58, 60, 70};
  const std::uint32_t panel = w * 2 / 3;
  if (x >= panel) {
    // A panel with a gradient, and a circle in it.
    const long cx = panel + (w - panel) / 2, cy = h / 2, rr = static_cast<long>((w - panel) / 3);
    const long dx = static_cast<long>(x) - cx, dy = static_cast<long>(y) - cy;
    if (dx * dx + dy * dy < rr * rr) return Rgb{240, 190, 60};
    return Rgb{static_cast<unsigned char>(40 + 120 * y / h), 90, static_cast<unsigned char>(160 - 80 * y / h)};
  }
  // Lines of text as bars of varying length, some green, some red.
  const std::uint32_t line = h / 24;
  const std::uint32_t row = (y - bar) / line;
  const std::uint32_t in_line = (y - bar) % line;
  const std::uint32_t length = panel / 4 + (row * 97 % (panel / 2));
  const std::uint32_t margin = panel / 20;
  if (in_line > line / 4 && in_line < line * 3 / 4 && x > margin && x < margin + length) {
    if (row % 5 == 2) return Rgb{110, 200, 120};
    if (row % 7 == 4) return Rgb{230, 100, 100};
    return Rgb{205, 208, 214};
  }
  return Rgb{28, 30, 36};
}

}  // namespace

std::string sample_picture(std::uint32_t width, std::uint32_t height) {
  std::string rows;
  rows.reserve(static_cast<std::size_t>(height) * (width * 3 + 1));
  for (std::uint32_t y = 0; y < height; ++y) {
    rows.push_back('\0');  // no filter
    for (std::uint32_t x = 0; x < width; ++x) {
      const Rgb c = pixel(x, y, width, height);
      rows.push_back(static_cast<char>(c.r));
      rows.push_back(static_cast<char>(c.g));
      rows.push_back(static_cast<char>(c.b));
    }
  }
  return util::png::encode(width, height, util::png::Colour::Rgb, rows).value_or(std::string());
}

}  // namespace support
