// The heap allocations a benchmark makes, counted as they happen: malloc, calloc and
// realloc, which operator new and Qt's containers both come down to.
#pragma once

#include <cstdint>

namespace bench {

// Allocations made by the whole program so far.
std::uint64_t allocations();

}  // namespace bench
