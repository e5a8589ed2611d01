#include "input/text.h"

#include <gtest/gtest.h>

namespace input {
namespace {

TEST(LineBreaks, CrLfAndLoneCrBecomeLf) {
  struct Case {
    std::string in, want;
  };
  const Case cases[] = {
      {"", ""}, {"a\r\nb", "a\nb"}, {"a\rb", "a\nb"}, {"a\r\r\nb", "a\n\nb"}, {"a\n\rb", "a\n\nb"}, {"\r", "\n"}, {"a\nb", "a\nb"},
  };
  for (const auto& c : cases) EXPECT_EQ(line_breaks(c.in), c.want) << c.in;
}

TEST(Steps, CharacterBoundaries) {
  const std::string t = "a\xF0\x9F\x99\x82" "b";  // a, a 4-byte emoji, b
  EXPECT_EQ(char_floor(t, 0), 0u);
  EXPECT_EQ(char_floor(t, 2), 1u);
  EXPECT_EQ(char_floor(t, 4), 1u);
  EXPECT_EQ(char_floor(t, 5), 5u);
  EXPECT_EQ(char_floor(t, 99), t.size());
}

TEST(Steps, GraphemesKeepMarksAndEmojiWhole) {
  const std::string e_acute = "e\xCC\x81";                                         // e + combining acute
  const std::string thumbs = "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD";                   // thumbs up, skin tone
  const std::string family = "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";       // woman ZWJ girl
  const std::string t = "a" + e_acute + thumbs + family + "z";
  std::vector<std::size_t> forward;
  for (std::size_t at = 0; at < t.size();) forward.push_back(at = next_grapheme(t, at));
  const std::size_t a = 1, b = a + e_acute.size(), c = b + thumbs.size(), d = c + family.size();
  EXPECT_EQ(forward, (std::vector<std::size_t>{a, b, c, d, t.size()}));
  std::vector<std::size_t> back;
  for (std::size_t at = t.size(); at > 0;) back.push_back(at = prev_grapheme(t, at));
  EXPECT_EQ(back, (std::vector<std::size_t>{d, c, b, a, 0}));
  // From inside a character, the step starts at its character's start.
  EXPECT_EQ(next_grapheme(t, c + 2), d);
}

TEST(Steps, Words) {
  const std::string t = "one, two  three";
  EXPECT_EQ(next_word(t, 0), 3u);
  EXPECT_EQ(next_word(t, 3), 8u);
  EXPECT_EQ(next_word(t, 8), t.size());
  EXPECT_EQ(next_word(t, t.size()), t.size());
  EXPECT_EQ(prev_word(t, t.size()), 10u);
  EXPECT_EQ(prev_word(t, 10), 5u);
  EXPECT_EQ(prev_word(t, 6), 5u);
  EXPECT_EQ(prev_word(t, 5), 0u);
  EXPECT_EQ(prev_word(t, 0), 0u);
  EXPECT_EQ(word_at(t, 6), (Span{5, 8}));
  EXPECT_EQ(word_at(t, t.size()), (Span{10, t.size()}));
  EXPECT_EQ(word_at("", 0), (Span{0, 0}));
}

TEST(Masked, BulletsAndOffsets) {
  const std::string t = "a\xC3\xA9\xF0\x9F\x99\x82";  // a, é, emoji
  EXPECT_EQ(bullets(t), "\xE2\x80\xA2\xE2\x80\xA2\xE2\x80\xA2");
  EXPECT_EQ(bullet_offset(t, 3), 6u);
  EXPECT_EQ(text_offset(t, 6), 3u);
  EXPECT_EQ(text_offset(t, 99), t.size());
}

}  // namespace
}  // namespace input
