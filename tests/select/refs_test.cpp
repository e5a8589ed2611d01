#include "select/refs.h"

#include <gtest/gtest.h>

namespace sel {
void PrintTo(const Ref& r, std::ostream* os) {
  *os << static_cast<int>(r.form) << " ask=" << r.ask << " bead=" << r.bead << " ["
      << r.range.begin << "," << r.range.end << ") bead[" << r.bead_range.begin << ","
      << r.bead_range.end << ")";
}

namespace {

using F = Ref::Form;


Ref ask(std::uint64_t n, std::size_t b, std::size_t e) { return Ref{F::Ask, n, {}, {b, e}, {}}; }
Ref on(std::uint64_t n, std::string bead, std::size_t b, std::size_t e, std::size_t bb) {
  std::size_t be = bb + bead.size();
  return Ref{F::AskOnBead, n, std::move(bead), {b, e}, {bb, be}};
}
Ref bead(std::string id, std::size_t b) {
  std::size_t e = b + id.size();
  return Ref{F::Bead, 0, std::move(id), {b, e}, {b, e}};
}

TEST(Refs, Forms) {
  struct Case {
    std::string text;
    std::vector<Ref> want;
  };
  const std::vector<Case> cases = {
      {"", {}},
      {"see ask 12 now", {ask(12, 4, 10)}},
      {"Ask #3.", {ask(3, 0, 6)}},
      {"ask 7 on cab-3, please", {on(7, "cab-3", 0, 14, 9)}},
      {"ask 7 on cab-xy", {on(7, "cab-xy", 0, 15, 9)}},  // after "on" any id shape counts
      {"ask 7 on nothing", {ask(7, 0, 5)}},
      {"cab-12 and cab-13.", {bead("cab-12", 0), bead("cab-13", 11)}},
      {"(cab-1) [yard-a1]", {bead("cab-1", 1), bead("yard-a1", 9)}},
      {"cab-1@other-yard waits", {bead("cab-1@other-yard", 0)}},
      {"from cab-1@far.", {bead("cab-1@far", 5)}},
      {"a follow-up and well-known", {}},  // no digit in the last part
      {"task 3 and flask 4", {}},          // "ask" inside a word
      {"ask3 asks 4 ask 99x", {}},
      {"cab-1.md src/cab-2 x-cab-3 cab-4x", {bead("x-cab-3", 19), bead("cab-4x", 27)}},
      {"https://x.org/cab-1 ask 2 https://y/ask 3", {ask(2, 20, 25)}},
      {"<http://a/b-1> c-2", {bead("c-2", 15)}},
      {"ask 1 ask 2", {ask(1, 0, 5), ask(2, 6, 11)}},
      {"ask 18446744073709551615", {ask(18446744073709551615ull, 0, 24)}},
      {"ask 18446744073709551616", {}},
      {"\xc3\xa9" "cab-1 cab-2\xc3\xa9", {}},  // glued to letters of another script
  };
  for (const auto& c : cases) EXPECT_EQ(refs(c.text), c.want) << c.text;
}

// Each case's links as the texts they cover.
TEST(Links, EndWhereTheSentenceTakesOver) {
  struct Case {
    std::string text;
    std::vector<std::string> want;
  };
  const std::vector<Case> cases = {
      {"see (https://example.invalid/docs)", {"https://example.invalid/docs"}},
      {"see https://example.invalid/docs.", {"https://example.invalid/docs"}},
      {"https://example.invalid/a, https://example.invalid/b; and", {"https://example.invalid/a", "https://example.invalid/b"}},
      {"really https://example.invalid/?!", {"https://example.invalid/"}},
      {"end: https://example.invalid/x:", {"https://example.invalid/x"}},
      // Parentheses opened inside the link stay with it.
      {"https://en.wikipedia.invalid/wiki/Rail_(disambiguation)", {"https://en.wikipedia.invalid/wiki/Rail_(disambiguation)"}},
      {"(https://en.wikipedia.invalid/wiki/Rail_(disambiguation))", {"https://en.wikipedia.invalid/wiki/Rail_(disambiguation)"}},
      {"(see https://en.wikipedia.invalid/wiki/Rail_(x)).", {"https://en.wikipedia.invalid/wiki/Rail_(x)"}},
      {"https://example.invalid/a)b", {"https://example.invalid/a)b"}},  // not at the end
      {"https://example.invalid/f(x)y)", {"https://example.invalid/f(x)y"}},
      // Quotes around a link are the sentence's.
      {"\"https://example.invalid/q\"", {"https://example.invalid/q"}},
      {"'https://example.invalid/q'.", {"https://example.invalid/q"}},
      {"https://example.invalid/it's", {"https://example.invalid/it's"}},
      {"http://example.invalid/a...", {"http://example.invalid/a"}},
      {"<https://example.invalid/x>", {"https://example.invalid/x"}},
      {"https://.", {"https://"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> got;
    for (const Range& r : links(c.text)) got.push_back(c.text.substr(r.begin, r.end - r.begin));
    EXPECT_EQ(got, c.want) << c.text;
  }
  // What the sentence keeps after a link is read for references again.
  EXPECT_EQ(refs("(https://example.invalid/x) cab-3"), (std::vector<Ref>{bead("cab-3", 28)}));
}

}  // namespace
}  // namespace sel
