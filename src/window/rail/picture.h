// One entry of the window's picture cache, and what a mail that did not go hands back.
#pragma once

#include <cstdint>
#include <string_view>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "api/address.h"
#include "api/error.h"
#include "draft/drafts.h"
#include "kit/image.h"
#include "util/result.h"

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

  // The picture of a blob as the yard answered it: a PNG or a JPEG decoded within the
  // limits, else the line that says why not. Decodes: call it off the UI thread.
  static Picture of(std::string_view id, const util::Result<std::optional<std::string>, api::Error>& blob,
                    const kit::DecodeLimits& limits = {});
};

struct Unsent {
  // The one attachment the yard refused, when there is one.
  std::optional<std::uint64_t> refused;
  std::string words;
  std::vector<draft::Attachment> attachments;
  std::string why;
};

// The run base in effect: the typed run base when there is one (none when it does not
// read), else the one derived from the web view.
std::optional<api::Address> run_address_of(std::string_view run_base, std::string_view web_view);

}  // namespace window::rail
