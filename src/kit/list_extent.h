// The height of a virtual list's items as its handle knows them, for a list that takes the
// height of its content up to what its parent leaves it.
#pragma once

#include <cstddef>

#include "kit/element.h"

namespace kit {

// The heights of the first `count` items: as measured at the last layout, else estimated
// from those measured.
float list_extent(const ScrollHandle& handle, std::size_t count);

}  // namespace kit
