#include "markdown/markdown.h"

#include <gtest/gtest.h>

namespace markdown {
void PrintTo(const Block& x, std::ostream* os) {
  *os << static_cast<int>(x.kind) << ":" << x.level << ":" << x.marker << ":" << x.info << ":["
      << x.text << "]";
}

namespace {

using K = Block::Kind;

Block b(K kind, std::string text, unsigned level = 0, std::string marker = {},
        std::string info = {}) {
  return Block{kind, std::move(text), level, std::move(marker), std::move(info)};
}


TEST(Blocks, TheSubset) {
  struct Case {
    std::string_view name;
    std::string text;
    std::vector<Block> want;
  };
  const std::vector<Case> cases = {
      {"empty", "", {}},
      {"blank lines", "\n \n\t\n", {}},
      {"paragraphs", "one\ntwo\n\nthree\r\n",
       {b(K::Paragraph, "one\ntwo"), b(K::Paragraph, "three")}},
      {"headings", "# Title\n## Sub ##\n####### seven\n#nospace",
       {b(K::Heading, "Title", 1), b(K::Heading, "Sub", 2),
        b(K::Paragraph, "####### seven\n#nospace")}},
      {"items", "- one\n* two\n  more\n3. three\n4) four\n  - inner",
       {b(K::Item, "one", 0, "•"), b(K::Item, "two\nmore", 0, "•"), b(K::Item, "three", 0, "3."),
        b(K::Item, "four", 0, "4."), b(K::Item, "inner", 1, "•")}},
      {"a rule is no item", "---\n* * *", {b(K::Paragraph, "---\n* * *")}},
      {"not items", "-x\n1.5 apples", {b(K::Paragraph, "-x\n1.5 apples")}},
      {"code", "say:\n```sh\nls -l\n\n  cd /\n```\nafter",
       {b(K::Paragraph, "say:"), b(K::Code, "ls -l\n\n  cd /", 0, {}, "sh"),
        b(K::Paragraph, "after")}},
      {"a shorter fence does not close", "````\n```\nstill\n````",
       {b(K::Code, "```\nstill")}},
      {"a longer fence closes", "~~~\nx\n~~~~~\ny",
       {b(K::Code, "x"), b(K::Paragraph, "y")}},
      {"the other mark does not close", "```\n~~~\n```", {b(K::Code, "~~~")}},
      {"a fence with words after it does not close", "```\na\n``` no\n```",
       {b(K::Code, "a\n``` no")}},
      {"unclosed code runs to the end", "```py\n# not a heading\n- not an item",
       {b(K::Code, "# not a heading\n- not an item", 0, {}, "py")}},
      {"empty code", "```\n```", {b(K::Code, "")}},
      {"a heading ends a paragraph", "text\n# Head\nmore",
       {b(K::Paragraph, "text"), b(K::Heading, "Head", 1), b(K::Paragraph, "more")}},
  };
  for (const auto& c : cases) EXPECT_EQ(blocks(c.text), c.want) << c.name;
}

}  // namespace
}  // namespace markdown
