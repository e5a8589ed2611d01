// The install step as a packager runs it: `cmake --install` into a prefix of the test's
// own, and what the desktop then finds there.
#include "support/program.h"
#include "support/scratch.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

const std::string CMAKE = CMAKE_PROGRAM;
const std::string BUILD = BUILD_DIR;

TEST(Install, PutsTheProgramItsDesktopFileItsThemedIconAndThePolicyWhereAPackageWould) {
  support::Scratch prefix;
  const auto ran = support::run(CMAKE, {CMAKE, "--install", BUILD, "--prefix", prefix.path().string()}, {},
                                std::chrono::seconds(120));
  ASSERT_EQ(ran.status, 0) << ran.out << ran.err;

  EXPECT_EQ(::access((prefix / "bin/cabwright").c_str(), X_OK), 0);
  // The audio module, where the installed program looks for it.
  EXPECT_TRUE(std::filesystem::exists(prefix / "bin" / AUDIO_INSTALLED / "libcabwright-audio.so"));
  const auto desktop_file = prefix / "share/applications/cabwright.desktop";
  EXPECT_TRUE(std::filesystem::exists(desktop_file));
  EXPECT_TRUE(std::filesystem::exists(prefix / "share/polkit-1/actions/cabwright.policy"));
  // The icon at every size the window carries, each drawn at its size.
  for (int side : {ICON_SIZES}) {
    const std::string size = std::to_string(side) + "x" + std::to_string(side);
    const auto png = prefix / "share/icons/hicolor" / size / "apps/cabwright.png";
    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString(png.string()), "PNG")) << png;
    EXPECT_EQ(image.size(), QSize(side, side)) << png;
    EXPECT_TRUE(image.hasAlphaChannel()) << png;
  }

  // The desktop's own check of the file, where it is installed.
  const std::string validate = "/usr/bin/desktop-file-validate";
  if (::access(validate.c_str(), X_OK) != 0) GTEST_SKIP() << "no desktop-file-validate";
  const auto checked = support::run(validate, {validate, desktop_file.string()}, {});
  EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
  EXPECT_EQ(checked.out + checked.err, "");
}

}  // namespace
