// The about card while it is open: what this machine's shuntr said, once it answered.
#pragma once

#include <optional>

#include "fetch/machine.h"

namespace window::state {

struct About {
  // None while the read runs.
  std::optional<fetch::Seen> seen;
};

}  // namespace window::state
