// The program on a real X server: what a window manager and a panel see of its window.
#include "support/program.h"
#include "support/scratch.h"
#include "support/unix_socket.h"
#include "support/xvfb.h"
#include "support/xwd.h"

#include <QImage>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

const std::string PROGRAM = CABWRIGHT_PROGRAM;

std::string tool(const std::string& path) { return ::access(path.c_str(), X_OK) == 0 ? path : std::string(); }

class OnX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    if (tool("/usr/bin/xwininfo").empty() || tool("/usr/bin/xprop").empty()) GTEST_SKIP() << "no xwininfo or xprop";
    if (xvfb_.display().empty()) GTEST_SKIP() << "Xvfb did not start";
    ::chmod(scratch_.path().c_str(), 0700);
    env_ = {"DISPLAY=" + xvfb_.display(), "XDG_RUNTIME_DIR=" + scratch_.path().string()};
  }
  void TearDown() override {
    for (pid_t pid : {program_, yard_}) {
      if (pid <= 0) continue;
      ::kill(pid, SIGTERM);
      ::waitpid(pid, nullptr, 0);
    }
  }

  // Starts the program, its output kept for the report of a failure.
  void start() {
    const int out = ::open(log().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    program_ = support::spawn(PROGRAM, {PROGRAM}, env_, out, out);
    ::close(out);
  }
  std::string log() const { return (scratch_ / "program.log").string(); }

  support::Ran x(const std::string& path, std::vector<std::string> args) {
    args.insert(args.begin(), path);
    return support::run(path, args, {"DISPLAY=" + xvfb_.display()});
  }

  // The id of the mapped window titled "cabwright" (Qt also makes unmapped helper
  // windows); polled, since the program maps it on its own time. The limit only ends a
  // test that has already failed.
  std::string window_id() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      const auto tree = x("/usr/bin/xwininfo", {"-root", "-tree"});
      std::string::size_type at = 0;
      while ((at = tree.out.find(" \"cabwright\"", at)) != std::string::npos) {
        const auto start = tree.out.rfind("0x", at);
        const std::string id = tree.out.substr(start, at - start);
        at += 1;
        if (x("/usr/bin/xwininfo", {"-id", id}).out.find("Map State: IsViewable") != std::string::npos) return id;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return {};
  }

  // A capture of the window, polled until it holds more than `least` colours (the program
  // paints on its own time); the last capture when the limit passes first.
  std::optional<support::Dump> capture(const std::string& id, std::size_t least) {
    const std::string out = (scratch_ / "window.xwd").string();
    std::optional<support::Dump> dump;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      x("/usr/bin/xwd", {"-id", id, "-silent", "-out", out});
      dump = support::read_xwd(support::read_file(out));
      if (dump && dump->colours() > least) return dump;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return dump;
  }

  support::Xvfb xvfb_;
  support::Scratch scratch_;
  std::vector<std::string> env_;
  pid_t program_ = -1;
  pid_t yard_ = -1;
};

TEST_F(OnX11, TheWindowIsTitledSizedCentredAndNamedForTheDesktop) {
  start();
  const std::string id = window_id();
  ASSERT_FALSE(id.empty()) << support::read_file(log());

  const auto info = x("/usr/bin/xwininfo", {"-id", id});
  EXPECT_NE(info.out.find("Width: 960\n"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("Height: 640\n"), std::string::npos) << info.out;
  // Centred on the 1280 by 1024 screen (no window manager, so no decorations), within a
  // pixel for the rounding of the screen's centre.
  auto number_after = [&](const std::string& label) {
    const auto at = info.out.find(label);
    return at == std::string::npos ? -1000 : std::stoi(info.out.substr(at + label.size()));
  };
  EXPECT_NEAR(number_after("Absolute upper-left X:"), 160, 1) << info.out;
  EXPECT_NEAR(number_after("Absolute upper-left Y:"), 192, 1) << info.out;

  const auto props = x("/usr/bin/xprop", {"-id", id, "-notype", "WM_CLASS", "WM_NAME", "WM_NORMAL_HINTS"});
  EXPECT_NE(props.out.find("WM_CLASS = \"cabwright\", \"cabwright\"\n"), std::string::npos) << props.out;
  EXPECT_NE(props.out.find("WM_NAME = \"cabwright\"\n"), std::string::npos) << props.out;
  EXPECT_NE(props.out.find("program specified minimum size: 624 by 360\n"), std::string::npos) << props.out;

  const auto icon = x("/usr/bin/xprop", {"-id", id, "-len", "8", "_NET_WM_ICON"});
  EXPECT_NE(icon.out.find("_NET_WM_ICON(CARDINAL) = "), std::string::npos) << icon.out;

  // A second start on the same display hands over and ends.
  const auto second = support::run(PROGRAM, {PROGRAM}, env_);
  EXPECT_TRUE(second.ended);
  EXPECT_EQ(second.status, 0);
  EXPECT_EQ(second.err, "");
}

TEST_F(OnX11, TheDisplayProbeAcceptsARealServer) {
  // With the display reachable the program does not stop at the probe: it stays up.
  start();
  EXPECT_FALSE(window_id().empty()) << support::read_file(log());
  EXPECT_EQ(::waitpid(program_, nullptr, WNOHANG), 0) << support::read_file(log());
}

TEST_F(OnX11, TheRealWindowDrawsTheSampleYard) {
  if (tool("/usr/bin/xwd").empty()) GTEST_SKIP() << "no xwd";
  const auto yard_home = scratch_ / "yard";
  const int out = ::open((scratch_ / "yard.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  yard_ = support::spawn(FAKE_YARD, {FAKE_YARD, "--sample", yard_home.string()}, {}, out, out);
  ::close(out);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!std::filesystem::exists(yard_home / "yard.sock") && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(std::filesystem::exists(yard_home / "yard.sock")) << support::read_file(scratch_ / "yard.log");
  env_.push_back("SHUNTR_HOME=" + yard_home.string());
  env_.push_back("HOME=" + (scratch_ / "home").string());
  env_.push_back("XDG_CONFIG_HOME=" + (scratch_ / "config").string());
  start();
  const std::string id = window_id();
  ASSERT_FALSE(id.empty()) << support::read_file(log());

  // The sample's rows and letters are drawn in many shades of text on the grounds.
  const auto dump = capture(id, 64);
  ASSERT_TRUE(dump) << "xwd wrote no dump of the window";
  EXPECT_EQ(dump->width, 960u);
  EXPECT_EQ(dump->height, 640u);
  EXPECT_GT(dump->colours(), 64u) << "the window is all but one colour: " << support::read_file(log());

  QImage picture(static_cast<int>(dump->width), static_cast<int>(dump->height), QImage::Format_RGB32);
  for (std::uint32_t y = 0; y < dump->height; ++y) {
    for (std::uint32_t x = 0; x < dump->width; ++x) {
      picture.setPixel(static_cast<int>(x), static_cast<int>(y), 0xff000000u | dump->pixels[y * dump->width + x]);
    }
  }
  EXPECT_TRUE(picture.save(SHOTS "/window-sample.png"));
}

}  // namespace
