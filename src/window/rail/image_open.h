// The full-size image overlay while it is open.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "kit/element.h"

namespace window::rail {

struct ImageOpen {
  std::string blob;
  // Where the focus returns when the overlay closes.
  std::optional<kit::FocusHandle> back;
  std::uint64_t size = 0;
};

}  // namespace window::rail
