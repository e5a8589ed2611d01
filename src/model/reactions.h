// What a DeliveryFiles read answers for one asked notice: its files or the failure.
#pragma once

#include <cstdint>
#include <utility>
#include <variant>
#include <vector>

#include "api/records.h"
#include "model/failure.h"

namespace model {

using DeliveryResult = std::pair<std::uint64_t, std::variant<std::vector<api::BlobRef>, Failure>>;

}  // namespace model
