// One entry of the window's picture cache, and what a mail that did not go hands back.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "api/error.h"
#include "draft/drafts.h"
#include "kit/element.h"
#include "kit/image.h"
#include "util/result.h"
#include "window/rail/image_open.h"

namespace window::rail {

// How tall a preview is drawn, in points.
inline constexpr float PREVIEW_HEIGHT = 240;

struct Picture {
  struct Reading {};
  struct Shown {
    // The preview, decoded at the size it is drawn; none when the bytes could not be drawn,
    // or while it is let go (see `preview`).
    std::shared_ptr<const kit::Image> image;
    // The blob as read, kept within the window's budget so the overlay can decode the full
    // frame again; none past the budget (the overlay then draws the preview).
    std::shared_ptr<const std::string> bytes;
    // The preview again as PNG, a fraction of its decoded size: the window lets the decoded
    // preview go when it has not been drawn for a while and decodes this again when it is,
    // as the blob is read once. None when the bytes could not be drawn.
    std::shared_ptr<const std::string> preview;
    // The preview's size in pixels, which its place keeps while it is let go.
    kit::Size size;
    // The window's last use of the decoded preview, and the frame that last drew it.
    std::uint64_t used = 0;
    std::uint64_t drawn_in = 0;

    // Let go, to be decoded again from `preview`.
    bool let_go() const { return !image && preview; }
  };
  struct Failed {
    std::string line;
  };
  std::variant<Reading, Shown, Failed> value;

  bool shown() const { return std::holds_alternative<Shown>(value); }

  // A blob read's result as a picture: Shown for the PNG or JPEG signature (decoded under
  // the limits, into a preview `preview_px` pixels high at most), else Failed with its line.
  // Any thread: the decode runs beside the read.
  static Picture of(std::string_view id, const util::Result<std::optional<std::string>, api::Error>& read,
                    int preview_px, const kit::DecodeLimits& limits = {});
};

// The id as failure lines name it: its first 8 bytes, or all of it when shorter or when a
// cut there would split a character.
std::string short_id(std::string_view id);
// "image/png" for the PNG signature, "image/jpeg" for FF D8 FF; none for other bytes.
std::optional<std::string_view> image_format(std::string_view bytes);

struct Unsent {
  // The one attachment the yard refused, when there is one.
  std::optional<std::uint64_t> refused;
  std::string words;
  std::vector<draft::Attachment> attachments;
  std::string why;
};

}  // namespace window::rail
