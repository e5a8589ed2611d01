#include <gtest/gtest.h>

#include "theme/look.h"
#include "theme/palette.h"

namespace {

using theme::Appearance;
using theme::Look;
using theme::Palette;

TEST(Palette, FollowsLookAndAppearance) {
  struct Case {
    Look look;
    Appearance appearance;
    bool dark;
  };
  const Case cases[] = {
      {Look::Auto, Appearance::Light, false}, {Look::Auto, Appearance::Dark, true},
      {Look::Light, Appearance::Light, false}, {Look::Light, Appearance::Dark, false},
      {Look::Dark, Appearance::Light, true},  {Look::Dark, Appearance::Dark, true},
  };
  for (const auto& c : cases) {
    const Palette& p = Palette::of(c.look, c.appearance);
    EXPECT_EQ(p.dark, c.dark);
    EXPECT_EQ(&p, c.dark ? &Palette::dark_palette() : &Palette::light());
  }
}

TEST(Palette, ColoursOfBothLooks) {
  const Palette& l = Palette::light();
  const Palette& d = Palette::dark_palette();
  EXPECT_EQ(l.background, (theme::Color{0xfb, 0xfa, 0xf8, 0xff}));
  EXPECT_EQ(d.background, (theme::Color{0x1e, 0x20, 0x24, 0xff}));
  EXPECT_EQ(l.shadow, (theme::Color{0x14, 0x14, 0x14, 0x1f}));
  EXPECT_EQ(d.shadow, (theme::Color{0x04, 0x05, 0x07, 0x66}));
  EXPECT_EQ(l.selection, (theme::Color{0xd3, 0x60, 0x2f, 0x40}));
  EXPECT_EQ(d.tint, (theme::Color{0xff, 0xff, 0xff, 0x14}));
  EXPECT_EQ(l.accent, d.accent);
  EXPECT_EQ(l.on_accent, d.on_accent);
  EXPECT_EQ(d.link, theme::rgb(0x7aa2f7));
  EXPECT_EQ(l.good, theme::rgb(0x3d8b4f));
}

TEST(Look, ReadsWordsAndTheObjectForm) {
  EXPECT_EQ(theme::read_look(json::Value("auto")).value(), Look::Auto);
  EXPECT_EQ(theme::read_look(json::Value("dark")).value(), Look::Dark);
  EXPECT_EQ(theme::read_look(json::Value::object({{"light", nullptr}})).value(), Look::Light);

  auto capital = theme::read_look(json::Value("Light"));
  ASSERT_FALSE(capital);
  EXPECT_EQ(capital.error(), "unknown variant `Light`, expected one of `auto`, `light`, `dark`");
  EXPECT_FALSE(theme::read_look(json::Value("dim")));
  EXPECT_FALSE(theme::read_look(json::Value::object({{"light", 1}})));
  EXPECT_FALSE(theme::read_look(json::Value(3)));
  EXPECT_FALSE(theme::read_look(json::Value()));
}

TEST(Look, WritesItsWordAndSteps) {
  for (Look look : {Look::Auto, Look::Light, Look::Dark}) {
    EXPECT_EQ(theme::to_json(look), json::Value(theme::word_of(look)));
    EXPECT_EQ(theme::look_from_word(theme::word_of(look)), look);
    EXPECT_EQ(theme::next(theme::next(theme::next(look))), look);
  }
  EXPECT_EQ(theme::word_of(Look::Auto), "auto");
  EXPECT_EQ(theme::word_of(Look::Light), "light");
  EXPECT_EQ(theme::word_of(Look::Dark), "dark");
  EXPECT_EQ(theme::next(Look::Auto), Look::Light);
  EXPECT_EQ(theme::next(Look::Light), Look::Dark);
}

TEST(Look, ApplicationWideLook) {
  EXPECT_EQ(theme::app_look(), std::nullopt);
  theme::set_app_look(Look::Dark);
  EXPECT_EQ(theme::app_look(), Look::Dark);
  theme::set_app_look(Look::Auto);
  EXPECT_EQ(theme::app_look(), Look::Auto);
}

}  // namespace
