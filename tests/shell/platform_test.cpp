#include "shell/platform.h"

#include "support/xvfb.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

struct PlatformCase {
  const char* name;
  std::map<std::string, std::string> env;
  bool x11_works;
  bool wayland_works;
  bool wayland_installed;
  // The platform named to Qt, or the sentence when `ok` is false.
  bool ok;
  std::string answer;
};

class ChoosePlatform : public ::testing::TestWithParam<PlatformCase> {};

TEST_P(ChoosePlatform, PicksAReachableDisplayOrSaysWhyNot) {
  const PlatformCase& c = GetParam();
  std::vector<std::string> tried;
  shell::Probes probes{
      [&](const std::optional<std::string>& display) -> std::optional<std::string> {
        tried.push_back("x11 " + display.value_or("-"));
        if (c.x11_works) return std::nullopt;
        return "no X at " + display.value_or("-");
      },
      [&](const std::optional<std::string>& display) -> std::optional<std::string> {
        tried.push_back("wayland " + display.value_or("-"));
        if (c.wayland_works) return std::nullopt;
        return "no Wayland at " + display.value_or("-");
      },
      [&] { return c.wayland_installed; }};
  shell::Getenv env = [&](const char* name) -> std::optional<std::string> {
    auto found = c.env.find(name);
    if (found == c.env.end()) return std::nullopt;
    return found->second;
  };
  const auto chosen = shell::choose_platform(env, probes);
  ASSERT_EQ(chosen.ok(), c.ok) << (chosen.ok() ? chosen.value() : chosen.error());
  EXPECT_EQ(chosen.ok() ? chosen.value() : chosen.error(), c.answer);
}

const std::string NO_DISPLAY = "there is no display (neither WAYLAND_DISPLAY nor DISPLAY is set)";

INSTANTIATE_TEST_SUITE_P(
    Cases, ChoosePlatform,
    ::testing::Values(
        PlatformCase{"nothing_set", {}, true, true, true, false, NO_DISPLAY},
        PlatformCase{"empty_values_count_as_unset", {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"QT_QPA_PLATFORM", ""}},
                     true, true, true, false, NO_DISPLAY},
        PlatformCase{"x11", {{"DISPLAY", ":1"}}, true, false, true, true, "xcb"},
        PlatformCase{"x11_unreachable", {{"DISPLAY", ":1"}}, false, false, true, false, "no X at :1"},
        PlatformCase{"wayland_first", {{"DISPLAY", ":1"}, {"WAYLAND_DISPLAY", "wayland-1"}}, true, true, true, true,
                     "wayland"},
        PlatformCase{"wayland_unreachable_falls_back_to_x11", {{"DISPLAY", ":1"}, {"WAYLAND_DISPLAY", "wayland-1"}},
                     true, false, true, true, "xcb"},
        PlatformCase{"wayland_not_installed", {{"DISPLAY", ":1"}, {"WAYLAND_DISPLAY", "wayland-1"}}, true, true,
                     false, true, "xcb"},
        PlatformCase{"wayland_alone_not_installed", {{"WAYLAND_DISPLAY", "wayland-1"}}, true, true, false, false,
                     "Qt's Wayland platform is not installed and DISPLAY is not set"},
        PlatformCase{"both_unreachable_names_the_first", {{"DISPLAY", ":1"}, {"WAYLAND_DISPLAY", "wayland-1"}},
                     false, false, true, false, "no Wayland at wayland-1"},
        PlatformCase{"named_platform_without_display", {{"QT_QPA_PLATFORM", "offscreen"}}, false, false, false, true,
                     ""},
        PlatformCase{"named_x11_is_tried", {{"QT_QPA_PLATFORM", "xcb"}}, false, true, true, false, "no X at -"},
        PlatformCase{"named_x11_with_options", {{"QT_QPA_PLATFORM", "xcb:nograb"}, {"DISPLAY", ":2"}}, true, false,
                     true, true, ""},
        PlatformCase{"named_list_takes_the_first_that_works",
                     {{"QT_QPA_PLATFORM", "wayland;xcb"}, {"DISPLAY", ":2"}}, true, false, true, true, ""},
        PlatformCase{"named_list_all_unreachable", {{"QT_QPA_PLATFORM", "wayland-egl;xcb"}}, false, false, true,
                     false, "no Wayland at -"},
        PlatformCase{"named_list_of_separators", {{"QT_QPA_PLATFORM", ";;"}}, true, true, true, false,
                     "QT_QPA_PLATFORM names no platform"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SystemProbes, AnUnusedXDisplayIsNamedInTheSentence) {
  const std::string nobody = support::unused_display();
  const auto why = shell::system_probes().x11(nobody);
  ASSERT_TRUE(why.has_value());
  EXPECT_EQ(*why, "cannot connect to the X display \"" + nobody + "\"");
  EXPECT_EQ(shell::system_probes().x11(std::nullopt), std::optional<std::string>("DISPLAY is not set"));
}

TEST(SystemProbes, AReachableXDisplayIsAcceptedAndHeldUntilReleased) {
  support::Xvfb xvfb;
  if (xvfb.display().empty()) GTEST_SKIP() << "Xvfb did not start";
  EXPECT_EQ(shell::system_probes().x11(xvfb.display()), std::nullopt);
  // Another client comes and goes while the probe's connection is held: had the server
  // been left without clients in between, it would have reset.
  EXPECT_EQ(shell::system_probes().x11(xvfb.display()), std::nullopt);
  shell::release_display_probe();
  shell::release_display_probe();
}

}  // namespace
