#include <gtest/gtest.h>

#include <QImage>

#include <set>

#include "gallery.h"
#include "input/keys.h"
#include "kit/driver.h"

namespace {

TEST(TextGallery, DrawsLinesTextsAndTheTerminal) {
  kit::Driver d;
  input::bind_keys(d.app());
  d.resize({960, 720});
  kit::Entity<text_gallery::Gallery> view;
  d.open<text_gallery::Gallery>([&](kit::Window& w, kit::App& a) {
    view = text_gallery::Gallery::make(a);
    w.defer_focus(view.read().words.read().focus);
    return view;
  });
  d.run_until_parked();
  // A selection over the letter's first paragraph, to be seen in the picture.
  const kit::Node* para = d.window().find("block 1");
  ASSERT_NE(para, nullptr);
  const kit::Point from{para->rect.x + 2, para->rect.y + 4};
  const kit::Point to{para->rect.x + 160, para->rect.y + 4};
  d.window().mouse_down({kit::MouseButton::Left, from, {}, 1});
  d.window().mouse_move({to, kit::MouseButton::Left, {}});
  d.window().mouse_up({kit::MouseButton::Left, to, {}, 1});
  d.run_until_parked();
  EXPECT_FALSE(view.read().selection.read().selected_text().empty());

  const std::string dump = d.dump();
  EXPECT_NE(dump.find("Ship it after the déploie"), std::string::npos) << dump;
  EXPECT_EQ(dump.find("correct horse"), std::string::npos);
  EXPECT_NE(dump.find("\"•••••••••••••\""), std::string::npos);
  EXPECT_NE(dump.find("\"Filter decided ( / )\""), std::string::npos);
  EXPECT_NE(dump.find("\"copy\""), std::string::npos);
  EXPECT_NE(dump.find("\"✓ 142 tests passed (3.2 s)\""), std::string::npos);
  EXPECT_NE(dump.find("\" NORMAL  main ignored\""), std::string::npos);
  EXPECT_EQ(dump.find("title is dropped"), std::string::npos);

  QImage shot = d.render();
  ASSERT_EQ(shot.width(), 960);
  ASSERT_TRUE(shot.save(GALLERY_OUT "/text-gallery.png", "PNG"));
  std::set<QRgb> colours;
  for (int y = 0; y < shot.height(); y += 5)
    for (int x = 0; x < shot.width(); x += 5) colours.insert(shot.pixel(x, y));
  EXPECT_GT(colours.size(), 20u);

  // The references answer clicks.
  const kit::Node* first = d.window().find("block 1");
  const auto at = first->shaped->position_of(std::string("The build of cab").size());
  d.click_at({first->rect.x + at.x, first->rect.y + at.y + 4});
  EXPECT_EQ(view.read().opened, (std::vector<std::string>{"cab-12"}));
}

}  // namespace
