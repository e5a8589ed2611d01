// Giving freed memory back to the system.
#pragma once

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace util {

// Hands the heap's free pages back to the system. After a large read is let go the
// allocator would otherwise hold what it freed for the process, tens of megabytes with a
// large yard. It walks the heap: call it off the UI thread.
inline void give_back_memory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace util
