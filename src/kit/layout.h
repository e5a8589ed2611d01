// The layout pass (internal to the kit).
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "kit/element.h"
#include "kit/text.h"

namespace kit::detail {

// Vectors kept between frames so laying out a box allocates nothing. Each box being
// laid out holds one of a kind, so the pool needs as many as the tree is
// deep: 256 spares cover any tree a window draws, and a deeper one only allocates.
constexpr std::size_t MAX_SPARE_VECTORS = 256;
template <class T>
struct Pooled {
  static std::vector<std::vector<T>>& pool() {
    static thread_local std::vector<std::vector<T>> p;
    return p;
  }
  std::vector<T> v;
  Pooled() {
    auto& p = pool();
    if (!p.empty()) {
      v = std::move(p.back());
      p.pop_back();
      v.clear();
    }
  }
  ~Pooled() {
    if (v.capacity() && pool().size() < MAX_SPARE_VECTORS) pool().push_back(std::move(v));
  }
  Pooled(const Pooled&) = delete;
  Pooled& operator=(const Pooled&) = delete;
};

// How often each id has been met in one scope, so that a repeated id keys each of its
// elements apart: an open table whose storage comes from a pool, so a frame's counting
// allocates nothing once the pool holds tables of its size.
class IdCounts {
 public:
  // The times `base` was met before; counts this meeting.
  int next(std::uint64_t base);
  void swap(IdCounts& other) noexcept {
    std::swap(slots_.v, other.slots_.v);
    std::swap(used_, other.used_);
  }

 private:
  struct Slot {
    std::uint64_t key = 0;
    int count = 0;  // 0: the slot is free
  };
  static std::size_t slot_of(std::uint64_t key, std::size_t mask);
  void grow();
  Pooled<Slot> slots_;
  std::size_t used_ = 0;
};

struct LayoutCx {
  TextSystem& text;
  float rem;
  // The kept state of an element id (scroll offsets of boxes without a handle); may be empty.
  std::function<Point*(std::uint64_t key)> scroll_of;
  IdCounts id_counts;
};

void assign_keys(Node& n, std::uint64_t scope, LayoutCx& cx);
void layout_root(Node& root, Rect r, LayoutCx& cx);
ResolvedText resolve_text(const TextStyle& t, float rem);
void translate(Node& n, Point d);

}  // namespace kit::detail
