// The application-level actions and the tasks that take the platform's answers, over the
// headless driver, the fake yard and temporary XDG folders.
#include <QAction>
#include <QCoreApplication>
#include <QMenu>

#include <typeindex>

#include "settings/settings.h"
#include "shell/menu.h"
#include "shell/run.h"
#include "support/qt_app.h"
#include "window/app/drain.h"
#include "window/support.h"

namespace window::test {
namespace {

// A notification service whose permission answers and clicks the test gives.
struct Service {
  std::vector<kit::Sender<notify::Permission>> asks;
  std::optional<kit::Sender<notify::Click>> clicks;
};

class Answering final : public notify::System {
 public:
  explicit Answering(std::shared_ptr<Service> s) : s_(std::move(s)) {}
  kit::Receiver<notify::Permission> ask() override {
    auto [tx, rx] = kit::bounded<notify::Permission>();
    s_->asks.push_back(std::move(tx));
    return std::move(rx);
  }
  void show(const notify::Telling&) override {}
  kit::Receiver<notify::Click> activated() override {
    auto [tx, rx] = kit::channel<notify::Click>();
    s_->clicks = std::move(tx);
    return std::move(rx);
  }

 private:
  std::shared_ptr<Service> s_;
};

// The windows a handler was called with, one per call.
struct Calls {
  std::vector<kit::WindowHandle> windows;
};

class AppActions : public Harness {
 protected:
  std::shared_ptr<Service> service = std::make_shared<Service>();

  AppActions() { serve_ann(*yard); }

  firstrun::Means answering_means() {
    firstrun::Means m = means();
    m.notifier = [s = service] { return std::make_unique<Answering>(s); };
    return m;
  }
  kit::Entity<Cabwright> build(kit::Window& win, kit::App& app) {
    yard::Env env;
    env.socket = yard->server().socket_path();
    w = Cabwright::watching(env, "ann", settings_path(), win, app, answering_means());
    return w;
  }
  // Once the first read is in, which keeps the yard's seen mark in the settings file.
  void open_window() {
    driver->open<Cabwright>([this](kit::Window& win, kit::App& app) { return build(win, app); });
    first_read();
  }
  void first_read() {
    ASSERT_TRUE(until([](const Cabwright& c) { return c.shown_yard().model.has_value(); }));
    driver->run_until_parked();
  }
  // The context-free keys of the actions under test, as the window's key table binds them.
  void bind_keys() {
    (void)driver->app().bind_keys({
        kit::KeyBinding("secondary-=", Larger{}),
        kit::KeyBinding("secondary-+", Larger{}),
        kit::KeyBinding("secondary--", Smaller{}),
        kit::KeyBinding("secondary-0", UsualSize{}),
        kit::KeyBinding("secondary-shift-l", NextLook{}),
        kit::KeyBinding("secondary-,", OpenSettings{}),
    });
  }
  template <class A>
  void record(Calls& calls) {
    Cabwright::on_app_action<A>(
        driver->app(), driver->window().handle(), w.downgrade(),
        [&calls](Cabwright&, kit::Window& win, Cabwright::Cx&) { calls.windows.push_back(win.handle()); });
  }
  settings::Settings kept() { return settings::Settings::read(settings_path()); }
};

TEST_F(AppActions, TheConstructorRegistersTheSeventeenByName) {
  open_window();
  const std::vector<std::pair<std::string_view, std::type_index>> actions = {
      {"cabwright::OpenSettings", typeid(OpenSettings)}, {"cabwright::OpenAbout", typeid(OpenAbout)},
      {"cabwright::Larger", typeid(Larger)},             {"cabwright::Smaller", typeid(Smaller)},
      {"cabwright::UsualSize", typeid(UsualSize)},       {"cabwright::NextLook", typeid(NextLook)},
      {"cabwright::SwitchYards", typeid(SwitchYards)},   {"cabwright::AwayDetails", typeid(AwayDetails)},
      {"cabwright::Yard1", typeid(Yard1)},               {"cabwright::Yard2", typeid(Yard2)},
      {"cabwright::Yard3", typeid(Yard3)},               {"cabwright::Yard4", typeid(Yard4)},
      {"cabwright::Yard5", typeid(Yard5)},               {"cabwright::Yard6", typeid(Yard6)},
      {"cabwright::Yard7", typeid(Yard7)},               {"cabwright::Yard8", typeid(Yard8)},
      {"cabwright::Yard9", typeid(Yard9)},
  };
  for (const auto& [name, type] : actions) {
    SCOPED_TRACE(std::string(name));
    auto built = kit::build_action(name, json::Value());
    ASSERT_TRUE(built.ok());
    EXPECT_EQ((*built)->type(), type);
    EXPECT_TRUE(driver->app().has_app_handler(type));
  }
  // The menu's two window rows send these very actions.
  EXPECT_EQ(std::string_view(shell::OPEN_SETTINGS), OpenSettings::NAME);
  EXPECT_EQ(std::string_view(shell::OPEN_ABOUT), OpenAbout::NAME);
}

TEST_F(AppActions, TextSizeKeysChangeTheSettingsWithinTheirBoundsAndKeepThem) {
  struct Case {
    const char* name;
    int start;
    const char* keys;
    int presses;
    int end;
    bool written;
  };
  const std::vector<Case> cases = {
      {"ten larger from the usual size end at the top", 14, "secondary-+", 10, 20, true},
      {"the other larger key", 14, "secondary-=", 1, 15, true},
      {"smaller from 12 goes to the bottom and stays", 12, "secondary--", 2, 11, true},
      {"usual size from a large one", 19, "secondary-0", 1, 14, true},
      {"larger at the top writes nothing", 20, "secondary-=", 1, 20, false},
      {"usual size at the usual size writes nothing", 14, "secondary-0", 1, 14, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    driver = std::make_unique<kit::Driver>();
    write_settings("{\"text\":" + std::to_string(c.start) + "}");
    open_window();
    bind_keys();
    ASSERT_EQ(st().settings.text, c.start);
    // Gone, so that any write shows.
    std::filesystem::remove(settings_path());
    for (int i = 0; i < c.presses; ++i) EXPECT_TRUE(driver->press(c.keys));
    EXPECT_EQ(st().settings.text, c.end);
    EXPECT_EQ(std::filesystem::exists(settings_path()), c.written);
    if (c.written) {
      EXPECT_EQ(kept().text, c.end);
    }
    w = {};
  }
}

TEST(TextSize, StepsStayWithinElevenToTwentyWithoutWrapping) {
  struct Case {
    std::uint8_t size;
    std::uint8_t larger;
    std::uint8_t smaller;
  };
  const std::vector<Case> cases = {
      {14, 15, 13}, {11, 12, 11}, {20, 20, 19}, {255, 20, 20}, {0, 11, 11}, {5, 11, 11}, {30, 20, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.size));
    EXPECT_EQ(larger_text(c.size), c.larger);
    EXPECT_EQ(smaller_text(c.size), c.smaller);
  }
}

TEST_F(AppActions, ThreeNextLooksComeBackToTheFirstAndEachIsSaved) {
  open_window();
  bind_keys();
  ASSERT_EQ(st().settings.look, theme::Look::Auto);
  for (theme::Look look : {theme::Look::Light, theme::Look::Dark, theme::Look::Auto}) {
    SCOPED_TRACE(std::string(theme::word_of(look)));
    std::filesystem::remove(settings_path());
    EXPECT_TRUE(driver->press("secondary-shift-l"));
    EXPECT_EQ(st().settings.look, look);
    ASSERT_TRUE(std::filesystem::exists(settings_path()));
    EXPECT_EQ(kept().look, look);
    ASSERT_NE(driver->app().global<theme::Look>(), nullptr);
    EXPECT_EQ(*driver->app().global<theme::Look>(), look);
  }
}

TEST(YardKeys, TheNthListedYardWhenThereAreThatMany) {
  settings::Settings s;
  s.yards = {settings::Yard::near("one", "/a.sock"), settings::Yard::near("two", "/b.sock"),
             settings::Yard::near("three", "/c.sock")};
  const std::vector<std::pair<std::size_t, std::optional<std::string>>> cases = {
      {1, "one"}, {3, "three"}, {4, std::nullopt}, {9, std::nullopt}};
  for (const auto& [n, name] : cases) EXPECT_EQ(nth_yard(s, n), name) << n;
}

TEST_F(AppActions, AHandlerRunsAfterTheUpdateThatDispatchedItWithTheWindow) {
  open_window();
  Calls calls;
  record<OpenAbout>(calls);
  act([&](Cabwright&, Cabwright::Cx& cx) {
    EXPECT_TRUE(cx.app().dispatch_app_action(OpenAbout{}));
    EXPECT_TRUE(calls.windows.empty()) << "not inside the dispatching update";
  });
  ASSERT_EQ(calls.windows.size(), 1u);
  EXPECT_EQ(calls.windows[0], driver->window().handle());
}

TEST_F(AppActions, AnActionAfterTheWindowClosedDoesNothingAndSaysNothing) {
  write_settings(R"({"text":16})");
  open_window();
  Calls calls;
  record<Larger>(calls);
  driver->window().request_close();
  driver->run_until_parked();
  ASSERT_FALSE(driver->has_window());
  std::filesystem::remove(settings_path());
  testing::internal::CaptureStderr();
  EXPECT_TRUE(driver->app().dispatch_app_action(Larger{}));
  driver->run_until_parked();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(calls.windows.empty());
  EXPECT_EQ(st().settings.text, 16);
  EXPECT_FALSE(std::filesystem::exists(settings_path()));
}

TEST_F(AppActions, TheActionsKeepWorkingOnAHiddenWindow) {
  open_window();
  driver->window().hide();
  driver->run_until_parked();
  EXPECT_TRUE(driver->app().dispatch_app_action(Larger{}));
  driver->run_until_parked();
  EXPECT_EQ(st().settings.text, 15);
  EXPECT_EQ(kept().text, 15);
}

// The run step's menu over the real window.
class MenuAndKeys : public AppActions {
 protected:
  shell::WindowSlot slot = shell::make_slot();

  void start() {
    shell::Launch launch;
    launch.open = shell::root_view<Cabwright>([this](kit::Window& win, kit::App& app) { return build(win, app); });
    shell::run_step(driver->app(), launch, slot);
    first_read();
  }
  void choose(const std::string& text) {
    for (QAction* a : shell::app_menu()->menu().actions()) {
      if (a->text().toStdString() == text) a->trigger();
    }
    QCoreApplication::processEvents();
    driver->run_until_parked();
  }
};

TEST_F(MenuAndKeys, SettingsAndAboutReachTheWindowAlsoWhileALineHasTheFocus) {
  start();
  bind_keys();
  driver->window().focus(st().words.read().focus);
  Calls settings_calls;
  Calls about_calls;
  record<OpenSettings>(settings_calls);
  record<OpenAbout>(about_calls);
  choose("Settings\u2026");
  EXPECT_EQ(settings_calls.windows.size(), 1u);
  EXPECT_TRUE(driver->press("secondary-,"));
  EXPECT_EQ(settings_calls.windows.size(), 2u);
  choose("About cabwright");
  EXPECT_EQ(about_calls.windows.size(), 1u);
  EXPECT_EQ(settings_calls.windows.size(), 2u);
  EXPECT_EQ(driver->quits(), 0);
}

TEST_F(AppActions, PermissionIsAskedAtStartOnlyWhenNotificationsAreOn) {
  struct Case {
    const char* settings;
    std::size_t asked;
  };
  const std::vector<Case> cases = {{R"({"notifications":{"on":true}})", 1}, {"{}", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.settings);
    driver = std::make_unique<kit::Driver>();
    service->asks.clear();
    write_settings(c.settings);
    open_window();
    EXPECT_EQ(service->asks.size(), c.asked);
    EXPECT_FALSE(st().permission);
    w = {};
  }
}

TEST_F(AppActions, SwitchingNotificationsOnAsksAgainAndEachAnswerIsKeptWhenItComes) {
  write_settings(R"({"notifications":{"on":true}})");
  open_window();
  ASSERT_EQ(service->asks.size(), 1u);
  // An answer sent from the platform's own thread.
  std::thread([tx = service->asks[0]] { tx.send(notify::Permission{"macOS does not let cabwright notify."}); }).join();
  ASSERT_TRUE(until([](const Cabwright& c) { return c.permission.has_value(); }));
  EXPECT_EQ(st().permission->refused, "macOS does not let cabwright notify.");

  auto with = [&](auto change) {
    act([&](Cabwright& c, Cabwright::Cx& cx) {
      settings::Settings next = c.settings;
      change(next.notifications);
      c.set(std::move(next), cx);
    });
  };
  with([](settings::Notify& n) { n.mail = false; });
  EXPECT_EQ(service->asks.size(), 1u) << "still on: nothing asked";
  with([](settings::Notify& n) { n.on = false; });
  with([](settings::Notify& n) { n.on = true; });
  with([](settings::Notify& n) { n.on = false; });
  with([](settings::Notify& n) { n.on = true; });
  ASSERT_EQ(service->asks.size(), 3u);
  EXPECT_EQ(st().permission->refused, "macOS does not let cabwright notify.") << "kept until an answer comes";
  EXPECT_TRUE(service->asks[2].send(notify::Permission{"the second"}));
  driver->run_until_parked();
  EXPECT_EQ(st().permission->refused, "the second");
  EXPECT_TRUE(service->asks[1].send(notify::Permission{}));
  driver->run_until_parked();
  EXPECT_TRUE(st().permission->granted()) << "the earlier request's answer, when it comes, is the last word";
  // A request's task goes on taking what the service says later (a service that came).
  EXPECT_TRUE(service->asks[2].send(notify::Permission{}));
  driver->run_until_parked();
  EXPECT_TRUE(st().permission->granted());
  EXPECT_TRUE(service->asks[1].send(notify::Permission{"gone again"}));
  driver->run_until_parked();
  EXPECT_EQ(st().permission->refused, "gone again");
}

TEST_F(AppActions, OnlyTheTraysQuitEndsTheProgramAlsoWhileHidden) {
  open_window();
  driver->window().hide();
  driver->run_until_parked();
  kit::Sender<tray::Chosen> tx = *tray_told->chosen;
  std::thread([tx] {
    tx.send(tray::Chosen{tray::Chosen::Yard{"this machine"}});
    tx.send(tray::Chosen{tray::Chosen::Show{}});
  }).join();
  driver->run_until_parked();
  EXPECT_EQ(driver->quits(), 0);
  std::thread([tx] { tx.send(tray::Chosen{tray::Chosen::Quit{}}); }).join();
  EXPECT_TRUE(driver->run_until([&] { return driver->quits() == 1; }, 2000ms));
}

// Every way of bringing the window forward from outside restores it, whether the close
// rule hid it or the operator minimised it, and leaves it in front.
TEST_F(AppActions, EveryWayForwardBringsBackAHiddenOrMinimisedWindow) {
  open_window();
  ASSERT_TRUE(service->clicks.has_value());
  const std::vector<std::pair<const char*, std::function<void()>>> ways{
      {"a notification's click", [&] { service->clicks->send({"this machine", model::Selected::Yard{}}); }},
      {"the tray's Show window", [&] { tray_told->chosen->send(tray::Chosen{tray::Chosen::Show{}}); }},
      {"the tray's yard row", [&] { tray_told->chosen->send(tray::Chosen{tray::Chosen::Yard{"this machine"}}); }},
  };
  for (const auto& [way, send] : ways) {
    for (bool minimise : {true, false}) {
      SCOPED_TRACE(std::string(way) + (minimise ? ", minimised" : ", hidden"));
      kit::Window& win = driver->window();
      win.show();
      if (minimise) {
        win.minimize();
      } else {
        win.hide();
      }
      driver->run_until_parked();
      ASSERT_TRUE(minimise ? win.minimized() : !win.visible());
      send();
      ASSERT_TRUE(driver->run_until([&] { return win.visible() && !win.minimized(); }, 2000ms));
      EXPECT_TRUE(win.active());
    }
  }
}

// In decisions with nothing waiting and nothing selected, a letter's click shows the
// conversation under its own mode: the settings, the rail and the list follow the row.
TEST_F(AppActions, ARowBroughtForwardFromNothingSelectedBringsItsMode) {
  write_settings(R"({"modes":{"this machine":"decisions"}})");
  open_window();
  ASSERT_EQ(st().settings.mode_of("this machine"), model::Mode::Decisions);
  ASSERT_FALSE(st().shown_yard().model->selected.has_value());
  service->clicks->send({"this machine", model::Selected::Conversation{"cy"}});
  ASSERT_TRUE(until([](const Cabwright& c) {
    return c.shown_yard().model->selected == model::Selected(model::Selected::Conversation{"cy"});
  }));
  EXPECT_EQ(st().settings.mode_of("this machine"), model::Mode::Chat);
  EXPECT_EQ(kept().modes.count("this machine"), 0u) << "chat is kept as no entry";
}

TEST_F(AppActions, ValuesAreAppliedInTheOrderSentUntilTheStateIsGone) {
  open_window();
  auto [tx, rx] = kit::channel<notify::Click>();
  std::vector<notify::Click> seen;
  auto task = driver->app().spawn(drain(std::move(rx), w.downgrade(),
                                        [&](Cabwright&, notify::Click& c, Cabwright::Cx&) { seen.push_back(c); }));
  const std::vector<notify::Click> clicks = {{"far", model::Selected::Conversation{"ada"}},
                                             {"this machine", model::Selected::Decision{"bd-1"}}};
  std::thread([tx = tx, clicks] {
    for (const auto& c : clicks) tx.send(c);
  }).join();
  ASSERT_TRUE(driver->run_until([&] { return seen.size() == 2; }, 2000ms));
  EXPECT_EQ(seen, clicks);

  // Closing the window and letting go of the state: the next click ends the task unseen.
  driver->window().request_close();
  driver->run_until_parked();
  auto gone = w.downgrade();
  w = {};
  driver->run_until_parked();
  ASSERT_FALSE(gone.upgrade());
  EXPECT_FALSE(task.ready());
  EXPECT_TRUE(tx.send({"far", model::Selected::Yard{}}));
  driver->run_until_parked();
  EXPECT_TRUE(task.ready());
  EXPECT_EQ(seen.size(), 2u);
}

}  // namespace
}  // namespace window::test
