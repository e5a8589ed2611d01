// The pairing's QR image: a grey PNG whose modules are those of the encoded text.
#include <gtest/gtest.h>
#include <qrencode.h>

#include <QImage>

#include "window/decide/qr.h"

namespace {

TEST(Qr, ATwentyOneModuleCodeIs232PixelsWithItsQuietZone) {
  const std::string text = "pair-1";
  auto png = window::asks::qr_png(text);
  ASSERT_TRUE(png);
  QImage image;
  ASSERT_TRUE(image.loadFromData(reinterpret_cast<const uchar*>(png->data()), static_cast<int>(png->size()), "PNG"));
  EXPECT_EQ(image.width(), 232);
  EXPECT_EQ(image.height(), 232);
  QRcode* code = QRcode_encodeString(text.c_str(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
  ASSERT_EQ(code->width, 21);
  for (int y = 0; y < 21; ++y) {
    for (int x = 0; x < 21; ++x) {
      const bool dark = code->data[y * 21 + x] & 1;
      EXPECT_EQ(qGray(image.pixel(32 + x * 8 + 4, 32 + y * 8 + 4)), dark ? 0 : 255) << x << "," << y;
    }
  }
  QRcode_free(code);
  EXPECT_EQ(qGray(image.pixel(2, 2)), 255) << "the quiet zone";
  EXPECT_EQ(window::asks::qr_png(text), png) << "kept by text";
}

TEST(Qr, TextsThatCannotBeEncodedGiveNone) {
  EXPECT_FALSE(window::asks::qr_png(std::string("a\0b", 3))) << "a NUL would shorten the code";
  EXPECT_FALSE(window::asks::qr_png(std::string(8000, 'x')));
}

}  // namespace

#include "window/decide/dir_url.h"

namespace {

TEST(DirUrl, KeepsTheUnreservedBytesAndEncodesTheRest) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/Users/a b/\u00e9", "file:///Users/a%20b/%C3%A9"},
      {"/x/-._~/", "file:///x/-._~/"},
      {"/100%", "file:///100%25"},
      {"", "file://"},
      {std::string("/bad\xff"), "file:///bad%FF"},
  };
  for (const auto& [path, url] : cases) EXPECT_EQ(window::asks::dir_url(path), url) << path;
}

}  // namespace
