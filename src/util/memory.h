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

// How many heaps (the allocator's arenas) the threads' allocations share, at most. Every
// thread that allocates is otherwise soon given a heap of its own: the yards' answers are
// read on many background threads and freed on the UI thread, so what they freed stays
// spread over dozens of heaps and the resident memory grows with them under a stream of
// events. Too few, and the UI thread waits on the heaps' locks behind the reading threads:
// with four, keys answered in 93-209 ms under a heavy load of events, against 46-86 ms
// with sixteen.
inline constexpr int MOST_HEAPS = 16;

// Sets that limit, unless MALLOC_ARENA_MAX sets one of its own. Called first thing, before
// any thread starts.
inline void limit_heaps() {
#if defined(__GLIBC__)
  if (std::getenv("MALLOC_ARENA_MAX") == nullptr) mallopt(M_ARENA_MAX, MOST_HEAPS);
#endif
}

}  // namespace util
