// Yard text through the filter, the markdown blocks and the reference finder: nothing may
// crash, and the references must lie inside their block, in order, without overlapping.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "markdown/markdown.h"
#include "model/text.h"
#include "select/refs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string clean = model::plain(text);
  // The filter is idempotent: what it gives holds nothing it would remove.
  if (model::plain(clean) != clean) std::abort();
  for (const auto& block : markdown::blocks(text)) {
    std::size_t last_end = 0;
    for (const auto& r : sel::refs(block.text)) {
      if (r.range.begin < last_end || r.range.end <= r.range.begin || r.range.end > block.text.size()) {
        std::abort();
      }
      if (r.form != sel::Ref::Form::Ask &&
          (r.bead_range.begin < r.range.begin || r.bead_range.end > r.range.end ||
           block.text.substr(r.bead_range.begin, r.bead_range.end - r.bead_range.begin) != r.bead)) {
        std::abort();
      }
      last_end = r.range.end;
    }
  }
  model::asker_lines(text);
  return 0;
}
