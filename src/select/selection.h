// The one text selection of the window, shared by every selectable text element. It lies in
// one element at a time: its anchor and focus are places in that element's blocks, found
// again by their keys after every redraw.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "kit/app.h"
#include "select/refs.h"

namespace sel {

// A place in a text block: the block's key and a byte offset into its text.
struct Spot {
  std::uint64_t block = 0;
  std::size_t byte = 0;
  bool operator==(const Spot&) const = default;
};

struct Selection {
  std::optional<Spot> anchor, focus;
  // After a double click the selection grows by whole words; the anchor's word ends here.
  bool words = false;
  std::size_t anchor_word_end = 0;
  bool dragging = false;
  // The element it lies in, that element's text as drawn and the selected range of it,
  // on character boundaries.
  std::uint64_t element = 0;
  std::shared_ptr<const std::string> source;
  Range range;
  // Code blocks whose copy control says "copied", each with the timer that ends it.
  std::map<std::uint64_t, kit::Subscription> copied;

  bool empty() const { return !anchor; }
  // The selected part of the source, empty when nothing is selected.
  std::string selected_text() const;
  // Clears anchor and focus in every element; with no selection it changes nothing.
  void clear(kit::Context<Selection>& cx);

  static kit::Entity<Selection> make(kit::App& app) { return app.make_value(Selection{}); }
};

}  // namespace sel
