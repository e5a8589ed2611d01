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

// Blocks at least this large are mapped each on its own and unmapped when freed. Left to
// itself the allocator raises this bound to the largest mapped block freed so far (up to
// 32 MiB): after the first large answer, every answer's text, its parsed nodes and its long
// lists of records are cut from the heaps, and the room they leave stays with the heap of the
// thread that read them, spread over all sixteen.
inline constexpr int OWN_MAPPING_BYTES = 128 * 1024;

// Free room above this at a heap's top is given back to the system as soon as it is freed.
inline constexpr int KEPT_TOP_BYTES = 256 * 1024;

// Sets those limits, each unless the allocator's own variable (MALLOC_ARENA_MAX,
// MALLOC_MMAP_THRESHOLD_, MALLOC_TRIM_THRESHOLD_) sets it. Called first thing, before any
// thread starts.
inline void limit_heaps() {
#if defined(__GLIBC__)
  if (std::getenv("MALLOC_ARENA_MAX") == nullptr) mallopt(M_ARENA_MAX, MOST_HEAPS);
  if (std::getenv("MALLOC_MMAP_THRESHOLD_") == nullptr) mallopt(M_MMAP_THRESHOLD, OWN_MAPPING_BYTES);
  if (std::getenv("MALLOC_TRIM_THRESHOLD_") == nullptr) mallopt(M_TRIM_THRESHOLD, KEPT_TOP_BYTES);
#endif
}

}  // namespace util
