#include "window/decide/qr.h"

#include <qrencode.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace window::asks {

namespace {

void put32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xff));
}

void chunk(std::string& out, const char* type, const std::string& data) {
  put32(out, static_cast<std::uint32_t>(data.size()));
  std::string body(type, 4);
  body += data;
  out += body;
  put32(out, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                              static_cast<uInt>(body.size()))));
}

std::optional<std::string> grey_png(std::uint32_t side, const std::string& rows) {
  uLongf room = compressBound(static_cast<uLong>(rows.size()));
  std::string packed(room, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &room, reinterpret_cast<const Bytef*>(rows.data()),
                static_cast<uLong>(rows.size()), 9) != Z_OK) {
    return std::nullopt;
  }
  packed.resize(room);
  std::string png("\x89PNG\r\n\x1a\n", 8);
  std::string header;
  put32(header, side);
  put32(header, side);
  header += std::string("\x08\x00\x00\x00\x00", 5);  // 8-bit grey, deflate, no filter choice, no interlace
  chunk(png, "IHDR", header);
  chunk(png, "IDAT", packed);
  chunk(png, "IEND", "");
  return png;
}

std::optional<std::string> draw(std::string_view text) {
  if (text.find('\0') != std::string_view::npos) return std::nullopt;
  const std::string z(text);
  std::unique_ptr<QRcode, void (*)(QRcode*)> code(QRcode_encodeString(z.c_str(), 0, QR_ECLEVEL_M, QR_MODE_8, 1),
                                                  QRcode_free);
  if (!code || code->width <= 0) return std::nullopt;
  const int modules = code->width;
  constexpr int QUIET = 4;
  const int module = std::max(1, 240 / (modules + 2 * QUIET));
  const auto side = static_cast<std::uint32_t>((modules + 2 * QUIET) * module);
  std::string rows;
  rows.reserve(static_cast<std::size_t>(side) * (side + 1));
  for (std::uint32_t y = 0; y < side; ++y) {
    rows.push_back('\0');  // filter: none
    const int my = static_cast<int>(y) / module - QUIET;
    for (std::uint32_t x = 0; x < side; ++x) {
      const int mx = static_cast<int>(x) / module - QUIET;
      const bool dark = my >= 0 && my < modules && mx >= 0 && mx < modules &&
                        (code->data[static_cast<std::size_t>(my) * modules + mx] & 1) != 0;
      rows.push_back(dark ? '\0' : static_cast<char>(0xff));
    }
  }
  return grey_png(side, rows);
}

}  // namespace

std::optional<std::string> qr_png(std::string_view text) {
  static std::mutex m;
  static std::map<std::string, std::optional<std::string>, std::less<>> kept;
  std::lock_guard lock(m);
  if (auto it = kept.find(text); it != kept.end()) return it->second;
  // A handful of pairings in a window's life: the cache stays small, but not without end.
  if (kept.size() >= 16) kept.clear();
  auto png = draw(text);
  kept.emplace(std::string(text), png);
  return png;
}

}  // namespace window::asks
