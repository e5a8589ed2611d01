#include "allocations.h"

#include <atomic>
#include <cstddef>

// glibc's own entry points, which the program's malloc below stands in front of.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* at, std::size_t size);
}

namespace {
std::atomic<std::uint64_t> made{0};
}  // namespace

extern "C" {
void* malloc(std::size_t size) {
  made.fetch_add(1, std::memory_order_relaxed);
  return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
  made.fetch_add(1, std::memory_order_relaxed);
  return __libc_calloc(count, size);
}
void* realloc(void* at, std::size_t size) {
  made.fetch_add(1, std::memory_order_relaxed);
  return __libc_realloc(at, size);
}
}

namespace bench {

std::uint64_t allocations() { return made.load(std::memory_order_relaxed); }

}  // namespace bench
