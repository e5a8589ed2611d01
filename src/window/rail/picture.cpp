#include "window/rail/picture.h"

namespace window::rail {

namespace {

// The id as the line names it: its first 8 bytes, or whole when a cut would split a
// character or it is shorter.
std::string short_id(std::string_view id) {
  if (id.size() <= 8 || (static_cast<unsigned char>(id[8]) & 0xc0) == 0x80) return std::string(id);
  return std::string(id.substr(0, 8));
}

bool png_or_jpeg(std::string_view bytes) {
  return bytes.starts_with("\x89PNG\r\n\x1a\n") || bytes.starts_with("\xff\xd8\xff");
}

std::string_view trimmed(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

}  // namespace

Picture Picture::of(std::string_view id, const util::Result<std::optional<std::string>, api::Error>& blob,
                    const kit::DecodeLimits& limits) {
  const std::string name = "image " + short_id(id) + ": ";
  if (!blob) return Picture{Failed{name + blob.error().to_string()}};
  if (!*blob) return Picture{Failed{name + "the yard no longer has it"}};
  const std::string& bytes = **blob;
  if (!png_or_jpeg(bytes)) return Picture{Failed{name + "neither a PNG nor a JPEG, and not shown"}};
  auto image = kit::Image::decode(bytes, limits);
  if (!image) return Picture{Failed{name + "an image cabwright cannot draw"}};
  return Picture{Shown{*image}};
}

std::optional<api::Address> run_address_of(std::string_view run_base, std::string_view web_view) {
  if (!trimmed(run_base).empty()) {
    auto run = api::Address::parse_as(trimmed(run_base), api::AddressRole::RunBase);
    if (!run) return std::nullopt;
    return *run;
  }
  auto view = api::Address::parse_as(web_view, api::AddressRole::WebView);
  if (!view) return std::nullopt;
  return view->run_base();
}

}  // namespace window::rail
