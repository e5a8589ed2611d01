// What the conversation screen keeps beside the thread: the blob reads of its pictures,
// the decoded previews and their budget, the images of the composer's attachments, and
// the letters on their way.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "kit/element.h"
#include "window/rail/picture.h"
#include "window/talk/thread.h"

namespace window {

struct Talk {
  // The shown pictures by blob, and the overlay's full frame, decoded from the kept bytes
  // while it shows that image.
  std::map<std::string, rail::Picture> picture_cache;
  std::optional<std::pair<std::string, std::shared_ptr<const kit::Image>>> image_full;
  // The letter and part the pointer is over (0 head, 1 body, 2 reaction row; 255 none),
  // and the mark button under it.
  std::uint64_t hovered_seq = 0;
  std::uint8_t hovered_part = 255;
  std::optional<std::pair<std::uint64_t, std::string>> hovered_mark;
  // Blob reads: those waiting their turn and those on their way, at most PICTURE_READS at once.
  std::deque<std::string> picture_queue;
  std::set<std::string> picture_reading;
  std::uint64_t picture_bytes_kept = 0;
  std::uint64_t picture_epoch = 0;
  // Frames drawn, and uses of decoded previews counted, by which previews are let go; and
  // the previews being decoded again.
  std::uint64_t picture_frame = 0;
  std::uint64_t preview_tick = 0;
  std::set<std::string> preview_decoding;
  // Decoded previews kept; past it, those the last frame did not draw are let go, the
  // longest unused first. A screenful needs a few; this keeps some screens of them.
  std::uint64_t preview_budget = 32ull << 20;
  // The image of each attached PNG or JPEG, by attachment id.
  std::map<std::uint64_t, std::shared_ptr<const kit::Image>> attachment_images;
  // Letters on their way, per (yard key, party): each goes once the one before it is done.
  std::map<std::pair<std::uint64_t, std::string>, std::deque<talk::Letter>> letters_out;

  // The pointer is over no letter and no mark.
  void forget_hover();
  // The hooks' part of the conversation screen (see Cabwright's hooks).
  void on_yard_left();
  void on_yard_shown();
  void on_row_changed();
};

}  // namespace window
