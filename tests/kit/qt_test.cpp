// The kit on Qt's own platform (offscreen in tests): keys as Qt reports them, the event
// loop driving tasks and timers, drops and the input method.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScreen>
#include <QUrl>
#include <QTimer>
#include <QWindow>

#include <chrono>
#include <optional>
#include <thread>

#include "kit/qt.h"
#include "kit/window.h"

using namespace std::chrono_literals;

namespace {

struct Hit : kit::Action<Hit> {
  static constexpr std::string_view NAME = "qt::Hit";
};

struct Root {
  std::vector<std::string>* log;
  kit::Node render(kit::Window&, kit::Context<Root>&) {
    auto* l = log;
    return kit::div().size_full().child(
        kit::div()
            .with_id("target")
            .size(kit::px(100))
            .on_click([l](const kit::ClickEvent& e, kit::Window&, kit::App&) {
              l->push_back("click " + std::to_string(e.click_count()));
            })
            .on_drop([l](const std::vector<std::string>& paths, kit::Window&, kit::App&) {
              for (auto& p : paths) l->push_back("drop " + p);
            }));
  }
};

void ensure_app() {
  if (QGuiApplication::instance()) return;
  static int argc = 1;
  static char name[] = "test";
  static char* argv[] = {name, nullptr};
  new QGuiApplication(argc, argv);
}

QWindow* only_window() {
  for (auto* w : QGuiApplication::topLevelWindows())
    if (w->isVisible()) return w;
  return nullptr;
}

// Runs Qt's event loop until `done` holds, for ten seconds at the most.
template <class F>
void run_until(F done) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!done() && std::chrono::steady_clock::now() < deadline)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

kit::Async<void> later(kit::App& app, bool& done) {
  co_await app.timer(5ms);
  done = true;
}

TEST(QtPlatform, KeysAsQtReportsThemMatchTheBindings) {
  ensure_app();
  kit::App app(kit::qt_platform());
  std::vector<std::string> log;
  struct Case {
    const char* binding;
    int key;
    Qt::KeyboardModifiers mods;
    const char* text;
  };
  const Case cases[] = {
      {"?", Qt::Key_Question, Qt::ShiftModifier, "?"},
      {"secondary-+", Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier, ""},
      {"secondary-shift-l", Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier, "\x0c"},
      {"secondary-,", Qt::Key_Comma, Qt::ControlModifier, ""},
      {"shift-tab", Qt::Key_Backtab, Qt::ShiftModifier, ""},
      {"enter", Qt::Key_Return, Qt::NoModifier, "\r"},
      {"secondary--", Qt::Key_Minus, Qt::ControlModifier, ""},
  };
  auto h = app.open_window<Root>({}, [&](kit::Window&, kit::App& a) { return a.make_value(Root{&log}); });
  ASSERT_TRUE(h) << h.error();
  QCoreApplication::processEvents();
  QWindow* qw = only_window();
  ASSERT_NE(qw, nullptr);
  int hits = 0;
  auto sub = app.on_action<Hit>([&](const Hit&, kit::App&) { ++hits; });
  for (const auto& c : cases) {
    kit::Keymap fresh;
    app.keymap() = fresh;
    ASSERT_TRUE(app.bind_keys({kit::KeyBinding(c.binding, Hit{})}));
    int before = hits;
    QKeyEvent ev(QEvent::KeyPress, c.key, c.mods, QString::fromLatin1(c.text));
    QCoreApplication::sendEvent(qw, &ev);
    QCoreApplication::processEvents();
    EXPECT_EQ(hits, before + 1) << c.binding;
  }
}

TEST(QtPlatform, TheEventLoopRunsTasksTimersClicksAndDrops) {
  ensure_app();
  kit::App app(kit::qt_platform());
  std::vector<std::string> log;
  auto h = app.open_window<Root>({}, [&](kit::Window&, kit::App& a) { return a.make_value(Root{&log}); });
  ASSERT_TRUE(h);
  bool done = false;
  auto t = app.spawn(later(app, done));
  run_until([&] { return done; });
  EXPECT_TRUE(done);
  QWindow* qw = only_window();
  ASSERT_NE(qw, nullptr);
  auto* w = app.window(*h);
  w->draw();
  QPointF at(50, 50);
  QMouseEvent press(QEvent::MouseButtonPress, at, at, qw->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, at, at, qw->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QCoreApplication::sendEvent(qw, &press);
  QCoreApplication::sendEvent(qw, &release);
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile("/tmp/picture one.png")});
  QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(qw, &drop);
  QCoreApplication::processEvents();
  EXPECT_EQ(log, (std::vector<std::string>{"click 1", "drop /tmp/picture one.png"}));
  app.close_window(*h);
  QCoreApplication::processEvents();
}

// A window on Qt's platform that has drawn its first frame; closed at the end.
struct Shown {
  kit::App app{kit::qt_platform()};
  std::vector<std::string> log;
  std::optional<kit::WindowHandle> handle;
  kit::Window* window = nullptr;
  Shown() {
    auto h = app.open_window<Root>({}, [&](kit::Window&, kit::App& a) { return a.make_value(Root{&log}); });
    if (!h) return;
    handle = *h;
    window = app.window(*h);
    run_until([&] { return window->frames() > 0; });
  }
  ~Shown() {
    if (handle) app.close_window(*handle);
    QCoreApplication::processEvents();
  }
};

// A redraw asked for while the window is idle is painted in the same turn of the event
// loop, with no update timer between.
TEST(QtPlatform, AnIdleWindowPaintsARedrawInTheSameTurnOfTheLoop) {
  ensure_app();
  Shown shown;
  kit::Window* w = shown.window;
  ASSERT_NE(w, nullptr);
  ASSERT_GT(w->frames(), 0u);
  // Idle for longer than a frame of the display's.
  std::this_thread::sleep_for(50ms);
  QCoreApplication::processEvents();
  const std::uint64_t before = w->frames();
  w->request_redraw();
  QCoreApplication::processEvents();
  EXPECT_EQ(w->frames(), before + 1);
}

// Redraws asked for faster than the display shows frames are drawn at the display's pace,
// and the last of them is drawn. Load only makes fewer frames, never more.
TEST(QtPlatform, RedrawsAskedForInARunAreDrawnAtTheDisplaysPace) {
  ensure_app();
  Shown shown;
  kit::Window* w = shown.window;
  ASSERT_NE(w, nullptr);
  QWindow* qw = only_window();
  ASSERT_NE(qw, nullptr);
  const double hz = qw->screen() != nullptr && qw->screen()->refreshRate() > 1 ? qw->screen()->refreshRate() : 60.0;
  const auto started = std::chrono::steady_clock::now();
  const std::uint64_t before = w->frames();
  while (std::chrono::steady_clock::now() - started < 200ms) {
    w->request_redraw();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    std::this_thread::sleep_for(1ms);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  const std::uint64_t drawn = w->frames() - before;
  EXPECT_LE(static_cast<double>(drawn), seconds * hz + 2) << drawn << " frames in " << seconds << " s";
  // The last redraw asked for is drawn once its frame comes.
  const std::uint64_t asked = w->frames();
  w->request_redraw();
  run_until([&] { return !w->needs_draw(); });
  EXPECT_FALSE(w->needs_draw());
  EXPECT_GT(w->frames(), asked);
}

// A window opened before the loop starts: laid out before the loop's first turn, and what
// waits for its first frame to be shown runs once Qt has painted it, after the paint.
TEST(QtPlatform, AWindowShownBeforeTheLoopIsLaidOutFirstAndToldWhenItsFrameIsShown) {
  ensure_app();
  kit::App app(kit::qt_platform());
  std::vector<std::string> log;
  // Set before the window exists, so that it is the first thing the loop runs.
  std::optional<std::uint64_t> at_first_turn;
  QTimer::singleShot(0, [&] { at_first_turn = app.windows().empty() ? 0 : app.windows().front()->frames(); });
  auto h = app.open_window<Root>({}, [&](kit::Window&, kit::App& a) { return a.make_value(Root{&log}); });
  ASSERT_TRUE(h);
  kit::Window* w = app.window(*h);
  std::optional<std::uint64_t> shown_after;
  w->on_frame_shown([&](kit::Window& win, kit::App&) {
    shown_after = win.frames();
  });
  // Ends the loop once the frame has been shown.
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (shown_after) QCoreApplication::exit(0);
  });
  poll.start(5);
  QTimer limit;
  limit.setSingleShot(true);
  QObject::connect(&limit, &QTimer::timeout, [] { QCoreApplication::exit(99); });
  limit.start(10000);
  EXPECT_EQ(kit::run(app), 0);
  EXPECT_EQ(at_first_turn, std::optional<std::uint64_t>(1)) << "laid out before the loop's first turn";
  ASSERT_TRUE(shown_after);
  EXPECT_GE(*shown_after, 1u);
  app.close_window(*h);
  QCoreApplication::processEvents();
}

}  // namespace
