// Giving freed memory back to the system.
#pragma once

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cstdlib>

namespace util {

// Hands the heap's free pages back to the system. After a large read is let go the
// allocator would otherwise hold what it freed for the process, tens of megabytes with a
// large yard. It walks the heap: call it off the UI thread.
inline void give_back_memory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

// How many heaps the threads' allocations share, at most. Each thread that allocates
// would otherwise soon have a heap of its own, each holding what it freed: with a large
// yard, some 18 MiB more after a few dozen events. Two keep the reading threads off the UI
// thread's heap.
inline constexpr int MOST_HEAPS = 2;

// Sets that limit, unless MALLOC_ARENA_MAX sets one of its own. Called first thing, before
// any thread starts.
inline void limit_heaps() {
#if defined(__GLIBC__)
  if (std::getenv("MALLOC_ARENA_MAX") == nullptr) mallopt(M_ARENA_MAX, MOST_HEAPS);
#endif
}

}  // namespace util
