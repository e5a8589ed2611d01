#include <gtest/gtest.h>

#include <QImage>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "gallery/gallery.h"
#include "kit/driver.h"

using namespace std::chrono_literals;

namespace {

// The tree without its bounds: fonts differ between machines, the structure does not.
std::string shape_of(const std::string& dump) {
  static const std::regex bounds(R"( \[[-0-9.,x ]+\])");
  return std::regex_replace(dump, bounds, "");
}

std::string read_file(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(Gallery, DrawsEveryKindOfElement) {
  kit::Driver d;
  d.resize({960, 640});
  kit::Entity<gallery::Gallery> view;
  d.open<gallery::Gallery>([&](kit::Window&, kit::App& a) { return view = gallery::Gallery::make(a); });
  // The card layer covers the send button: its tooltip cannot be reached, the card's can.
  d.hover("send");
  d.advance(600ms);
  EXPECT_FALSE(d.window().tooltip_shown());
  d.hover("about close");
  d.advance(600ms);
  ASSERT_TRUE(d.window().tooltip_shown());
  std::string dump = d.dump();
  std::string expected = read_file(GALLERY_DIR "/expected.txt");
  std::string got = shape_of(dump);
  if (got != expected) {
    std::ofstream(GALLERY_OUT "/gallery-tree.txt") << got;
    ADD_FAILURE() << "the tree differs from expected.txt; this one is in " GALLERY_OUT "/gallery-tree.txt\n" << dump;
  }
  // The card sits over the window, centred, and the tooltip stays inside it.
  auto card = *d.bounds("card");
  EXPECT_NEAR(card.center().x, 480, 1);
  EXPECT_NEAR(card.center().y, 320, 1);
  auto* tip = d.window().tooltip_root();
  ASSERT_NE(tip, nullptr);
  EXPECT_LE(tip->rect.right(), 960);
  EXPECT_LE(tip->rect.bottom(), 640);

  QImage shot = d.render();
  ASSERT_EQ(shot.width(), 960);
  ASSERT_TRUE(shot.save(GALLERY_OUT "/gallery.png", "PNG"));
  // Drawn, not blank: many colours, and the accent where the send button is.
  std::set<QRgb> colours;
  for (int y = 0; y < shot.height(); y += 7)
    for (int x = 0; x < shot.width(); x += 7) colours.insert(shot.pixel(x, y));
  EXPECT_GT(colours.size(), 20u);
  auto send = d.bounds("send")->center();
  QColor at = shot.pixelColor(static_cast<int>(d.bounds("send")->x + 2), static_cast<int>(send.y));
  EXPECT_GT(at.red(), at.blue() + 40);  // the accent (under the card layer's wash)

  // The card closes by its button; the rows answer clicks.
  EXPECT_TRUE(d.click("about close"));
  EXPECT_FALSE(d.bounds("card"));
  EXPECT_TRUE(d.click("row 4"));
  EXPECT_EQ(view.read().selected, 4u);
  EXPECT_TRUE(d.click("send"));
  EXPECT_EQ(view.read().sent, 1);
}

}  // namespace
