// One entry of the window's picture cache, and what a mail that did not go hands back.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "draft/drafts.h"
#include "kit/image.h"

namespace window::rail {

struct Picture {
  struct Reading {};
  struct Shown {
    std::shared_ptr<const kit::Image> image;
  };
  struct Failed {
    std::string line;
  };
  std::variant<Reading, Shown, Failed> value;

  bool shown() const { return std::holds_alternative<Shown>(value); }
};

struct Unsent {
  // The one attachment the yard refused, when there is one.
  std::optional<std::uint64_t> refused;
  std::string words;
  std::vector<draft::Attachment> attachments;
  std::string why;
};

}  // namespace window::rail
