// One notice of the yard as the yard's row lists it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "api/records.h"

namespace model {

struct Notice {
  std::string at;
  std::string bead;
  std::string text;
  std::vector<api::BlobRef> files;
  std::uint64_t seq = 0;
  bool read = false;
  bool operator==(const Notice&) const = default;
};

}  // namespace model
