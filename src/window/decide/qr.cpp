#include "window/decide/qr.h"

#include <dlfcn.h>
#include <qrencode.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "util/png.h"

namespace window::asks {

namespace {

// The two calls of libqrencode, opened at the first QR drawn (it stays open); none when
// the library cannot be opened, and the card says that the QR would not draw.
struct Encoder {
  decltype(&QRcode_encodeString) encode = nullptr;
  decltype(&QRcode_free) free = nullptr;
};

const Encoder* encoder() {
  static const std::optional<Encoder> opened = []() -> std::optional<Encoder> {
    void* library = ::dlopen(QRENCODE_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return std::nullopt;
    Encoder e;
    e.encode = reinterpret_cast<decltype(&QRcode_encodeString)>(::dlsym(library, "QRcode_encodeString"));
    e.free = reinterpret_cast<decltype(&QRcode_free)>(::dlsym(library, "QRcode_free"));
    if (e.encode == nullptr || e.free == nullptr) return std::nullopt;
    return e;
  }();
  return opened ? &*opened : nullptr;
}

std::optional<std::string> draw(std::string_view text) {
  if (text.find('\0') != std::string_view::npos) return std::nullopt;
  const Encoder* qr = encoder();
  if (qr == nullptr) return std::nullopt;
  const std::string z(text);
  std::unique_ptr<QRcode, void (*)(QRcode*)> code(qr->encode(z.c_str(), 0, QR_ECLEVEL_M, QR_MODE_8, 1), qr->free);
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
  return util::png::encode(side, side, util::png::Colour::Grey, rows);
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
