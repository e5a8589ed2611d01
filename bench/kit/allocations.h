// The heap allocations a benchmark makes, counted as they happen: malloc, calloc and
// realloc, which operator new and Qt's containers both come down to.
#pragma once

#include <cstdint>

namespace bench {

// Allocations made by the whole program so far.
std::uint64_t allocations();

// Runs `fn` and adds the allocations made inside it to `into`: what a view's own building
// makes, told apart from what the kit makes around it.
template <class F>
auto counted(std::uint64_t& into, F&& fn) {
  const std::uint64_t before = allocations();
  auto made = fn();
  into += allocations() - before;
  return made;
}

}  // namespace bench
