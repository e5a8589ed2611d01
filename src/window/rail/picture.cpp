#include "window/rail/picture.h"

namespace window::rail {

std::string short_id(std::string_view id) {
  if (id.size() <= 8) return std::string(id);
  // A cut after 8 bytes splits a character when the ninth byte continues one.
  if ((static_cast<unsigned char>(id[8]) & 0xC0) == 0x80) return std::string(id);
  return std::string(id.substr(0, 8));
}

std::optional<std::string_view> image_format(std::string_view bytes) {
  static constexpr std::string_view png("\x89PNG\r\n\x1a\n", 8);
  static constexpr std::string_view jpeg("\xFF\xD8\xFF", 3);
  if (bytes.substr(0, png.size()) == png) return "image/png";
  if (bytes.substr(0, jpeg.size()) == jpeg) return "image/jpeg";
  return std::nullopt;
}

Picture Picture::of(std::string_view id, const util::Result<std::optional<std::string>, api::Error>& read,
                    int preview_px, const kit::DecodeLimits& limits) {
  const std::string named = short_id(id);
  if (!read) return Picture{Failed{"image " + named + ": " + read.error().to_string()}};
  if (!read.value()) return Picture{Failed{"image " + named + ": the yard no longer has it"}};
  const std::string& bytes = *read.value();
  if (!image_format(bytes)) return Picture{Failed{"image " + named + ": neither a PNG nor a JPEG, and not shown"}};
  kit::DecodeLimits fit = limits;
  fit.fit_height = preview_px;
  auto decoded = kit::Image::decode(bytes, fit);
  Shown shown;
  if (decoded) {
    shown.image = std::move(decoded.value());
    shown.size = shown.image->size();
    if (std::string png = shown.image->png(); !png.empty()) shown.preview = std::make_shared<const std::string>(std::move(png));
  }
  shown.bytes = std::make_shared<const std::string>(bytes);
  return Picture{std::move(shown)};
}

}  // namespace window::rail
