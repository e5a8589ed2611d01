// Quitting while yard threads are blocked: one yard stalls a call, another holds its event
// stream open. A child process runs the window on Qt's offscreen platform and quits after
// 200 ms; it must end at once, normally.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <QGuiApplication>

#include <chrono>

#include "kit/app.h"
#include "kit/qt.h"
#include "kit/window.h"
#include "support/fake_server.h"
#include "support/fake_yard.h"
#include "support/program.h"
#include "support/scratch.h"
#include "window/cabwright.h"
#include "window/support.h"

namespace {

using namespace std::chrono_literals;

int child(const std::filesystem::path& settings_file) {
  static int argc = 1;
  static char name[] = "cabwright-exit";
  static char* argv[] = {name, nullptr};

  QGuiApplication qt(argc, argv);
  kit::App app(kit::qt_platform());
  yard::Env env;
  env.socket = "/nowhere/yard.sock";
  auto means = window::firstrun::Means::real();
  means.notifier = [] { return notify::mute(); };
  means.badge = nullptr;
  kit::WindowOptions options;
  options.size = kit::Size{600, 400};
  auto opened = app.open_window<window::Cabwright>(options, [&](kit::Window& w, kit::App& a) {
    return window::Cabwright::watching(env, "ann", settings_file, w, a, means);
  });
  if (!opened) return 3;
  auto quitting = app.after(200ms, [&] { app.quit(); });
  return kit::run(app);
}

// The child: this program again, started with the settings file in the environment.
TEST(Exit, Child) {
  const char* file = std::getenv("CABWRIGHT_EXIT_SETTINGS");
  if (file == nullptr) GTEST_SKIP() << "run by the test below";
  std::exit(child(file));
}

TEST(Exit, QuittingWithThreadsBlockedEndsAtOnce) {
  support::Scratch home;
  auto stalled = support::FakeYard::socket();
  auto streaming = support::FakeYard::socket();
  window::test::serve_ann(*stalled);
  window::test::serve_ann(*streaming);
  stalled->handle("Crew", [](const support::Request&, support::Peer& peer) { peer.hold(); });
  streaming->next_stream();
  const auto file = home / "settings.json";
  support::write_file(file, "{\"yards\":[{\"name\":\"a\",\"socket\":\"" + stalled->server().socket_path() +
                                "\"},{\"name\":\"b\",\"socket\":\"" + streaming->server().socket_path() +
                                "\"}],\"open\":\"b\"}");
  const auto started = std::chrono::steady_clock::now();
  const pid_t pid = support::spawn("/proc/self/exe", {"test_window_exit", "--gtest_filter=Exit.Child"},
                                   {"CABWRIGHT_EXIT_SETTINGS=" + file.string(), "QT_QPA_PLATFORM=offscreen",
                                    "XDG_STATE_HOME=" + home.path().string()},
                                   STDOUT_FILENO, STDERR_FILENO);
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(stalled->server().wait_requests(2, 5000ms));
  int status = 0;
  pid_t done = 0;
  while ((done = waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() - started < 10s) {
    stalled->server().wait_requests(1000, 10ms);
  }
  if (done == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  const auto took = std::chrono::steady_clock::now() - started;
  ASSERT_NE(done, 0) << "the child did not end";
  ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_LT(took, 3s);
}

}  // namespace
