#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <string>

#include "kit/driver.h"
#include "kit/image.h"

using kit::div;
using kit::px;

namespace {

std::string encode(const QImage& img, const char* format) {
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, format);
  return bytes.toStdString();
}

QImage solid(int w, int h, QColor c) {
  QImage img(w, h, QImage::Format_ARGB32);
  img.fill(c);
  return img;
}

// A PNG whose header claims a huge picture: the decoder must refuse it before allocating.
std::string huge_png() {
  std::string png = encode(solid(1, 1, Qt::red), "PNG");
  // IHDR's width and height sit at bytes 16..23, its CRC (over type and data) at 29..32.
  auto put = [&](std::size_t at, std::uint32_t v) {
    png[at] = static_cast<char>(v >> 24);
    png[at + 1] = static_cast<char>(v >> 16);
    png[at + 2] = static_cast<char>(v >> 8);
    png[at + 3] = static_cast<char>(v);
  };
  put(16, 200000);
  put(20, 200000);
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 12; i < 29; ++i) {
    crc ^= static_cast<unsigned char>(png[i]);
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  put(29, crc ^ 0xFFFFFFFFu);
  return png;
}

const char* SVG = R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="10"><rect width="20" height="10" fill="#3d8b4f"/></svg>)";

TEST(Images, DecodeTheFormatsAndRefuseWhatCannotBeDrawn) {
  kit::Driver d;
  struct Case {
    const char* name;
    std::string bytes;
    bool ok;
    kit::Size size;
    const char* error;
  };
  Case cases[] = {
      {"png", encode(solid(3, 2, Qt::blue), "PNG"), true, {3, 2}, ""},
      {"jpeg", encode(solid(8, 4, Qt::green), "JPEG"), true, {8, 4}, ""},
      {"svg", SVG, true, {20, 10}, ""},
      {"svg cut short", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\"", false, {}, "the picture could not be read"},
      {"empty", "", false, {}, "the picture is empty"},
      {"garbage", "not a picture at all", false, {}, "the picture could not be read"},
      {"a header claiming a huge size", huge_png(), false, {}, "the picture is too large to draw"},
  };
  for (const auto& c : cases) {
    auto r = kit::Image::decode(c.bytes);
    EXPECT_EQ(r.ok(), c.ok) << c.name;
    if (r) {
      EXPECT_EQ((*r)->size(), c.size) << c.name;
    } else {
      EXPECT_EQ(r.error(), c.error) << c.name;
    }
  }
  // A smaller limit refuses a picture that fits the default one.
  kit::DecodeLimits tight;
  tight.max_side = 2;
  EXPECT_FALSE(kit::Image::decode(encode(solid(3, 2, Qt::blue), "PNG"), tight));
}

struct Pictures {
  std::shared_ptr<const kit::Image> png, svg;
  kit::Node render(kit::Window&, kit::Context<Pictures>&) {
    return div()
        .size_full()
        .items_start()
        .child(kit::img(png).with_id("png").w(px(40)).h(px(20)))
        .child(kit::img(svg).with_id("svg").w(px(40)))
        .child(kit::img(nullptr, kit::text("no picture").with_id("fallback text")).with_id("missing"));
  }
};

TEST(Images, AreDrawnScaledAndAFallbackTakesTheirPlace) {
  kit::Driver d;
  auto png = *kit::Image::decode(encode(solid(4, 2, QColor(0xd3, 0x60, 0x2f)), "PNG"));
  auto svg = *kit::Image::decode(SVG);
  d.open<Pictures>([&](kit::Window&, kit::App& a) { return a.make_value(Pictures{png, svg}); });
  EXPECT_EQ(d.bounds("svg")->h, 20);  // the width given, the height by the aspect
  auto dump = d.dump();
  EXPECT_NE(dump.find("image #\"missing\""), std::string::npos);
  EXPECT_NE(dump.find("\"no picture\""), std::string::npos) << dump;
  QImage shot = d.render();
  auto p = d.bounds("png")->center();
  EXPECT_EQ(shot.pixelColor(static_cast<int>(p.x), static_cast<int>(p.y)), QColor(0xd3, 0x60, 0x2f));
  auto s = d.bounds("svg")->center();
  EXPECT_EQ(shot.pixelColor(static_cast<int>(s.x), static_cast<int>(s.y)), QColor(0x3d, 0x8b, 0x4f));
}

}  // namespace
