// The markdown subset of yard texts, cut into blocks: fenced code, headings, list items and
// paragraphs. Inline marks stay in a block's text; the drawing reads them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace markdown {

struct Block {
  enum class Kind : std::uint8_t { Paragraph, Heading, Item, Code };
  Kind kind = Kind::Paragraph;
  // The text as drawn: a paragraph's lines joined with line feeds, a heading without its
  // marks, an item without its marker, the lines of a code block as they stand.
  std::string text;
  // A heading's level (1 to 6); an item's depth of indentation (0 for the outermost).
  unsigned level = 0;
  // An item's marker as drawn: "•" for a bullet, "3." for a numbered item.
  std::string marker;
  // A code block's info word (its language), as written after the opening fence.
  std::string info;
  bool operator==(const Block&) const = default;
};

// The blocks of a text in text order. Never fails: any text is some blocks.
std::vector<Block> blocks(std::string_view text);

}  // namespace markdown
