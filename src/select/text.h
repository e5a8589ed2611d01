// Selectable rich text: yard texts drawn from the markdown subset (paragraphs, headings,
// items, code blocks) as elements the one selection can lie in. A block is drawn exactly as
// its text (`markdown::Block::text`, the text the model found references in); bare web links
// are drawn in the link colour and open in the browser on a click.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/element.h"
#include "select/key.h"
#include "select/refs.h"
#include "select/selection.h"

namespace sel {

using RefHandler = std::function<void(const RefTarget&, kit::Window&, kit::App&)>;

// Markdown, without references or copy controls.
kit::Node text(std::uint64_t key, std::string_view markdown, const kit::Entity<Selection>& selection);
// One block showing the text unchanged, without markdown.
kit::Node verbatim(std::uint64_t key, std::string_view text, const kit::Entity<Selection>& selection);
// Markdown whose code blocks carry a copy control that puts `copy_text` on the clipboard and
// says "copied" for two seconds.
kit::Node text_with_code_copy(std::uint64_t key, std::string_view markdown, std::string copy_text,
                              const kit::Entity<Selection>& selection);
// A letter: markdown whose references (found by the model in the same blocks) can be
// clicked; a span that does not fit the drawn blocks is skipped.
kit::Node text_with_refs(std::uint64_t sequence, std::string_view markdown, const std::vector<RefSpan>& refs,
                         RefHandler on_ref, const kit::Entity<Selection>& selection);

// How long a code block's "copied" mark stays.
inline constexpr std::chrono::seconds COPIED_FOR{2};

}  // namespace sel
