// The window over the headless driver and the fake yard: virtual time, a recording
// notification service and badge, temporary XDG folders, threads joined at the end.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "kit/driver.h"
#include "kit/window.h"
#include "support/fake_server.h"
#include "support/fake_yard.h"
#include "support/scratch.h"
#include "window/cabwright.h"

namespace window::test {

using namespace std::chrono_literals;

// What the window told the notification service.
struct Told {
  std::vector<notify::Telling> shown;
  int asked = 0;
};

class Recorder final : public notify::System {
 public:
  explicit Recorder(std::shared_ptr<Told> told) : told_(std::move(told)) {}
  kit::Receiver<notify::Permission> ask() override {
    ++told_->asked;
    auto [tx, rx] = kit::bounded<notify::Permission>();
    tx.send(notify::Permission{});
    return std::move(rx);
  }
  void show(const notify::Telling& t) override { told_->shown.push_back(t); }
  kit::Receiver<notify::Click> activated() override { return kit::channel<notify::Click>().second; }

 private:
  std::shared_ptr<Told> told_;
};

// The tray item as a test sees it: what it was told to say, and the sending side of its
// menu's choices.
struct TrayTold {
  std::vector<std::optional<tray::Said>> said;
  std::vector<theme::Look> marks;
  std::optional<kit::Sender<tray::Chosen>> chosen;
  // No tray host by default, as on a desktop without one: closing quits.
  bool hosted = false;
};

class FakeTray final : public firstrun::TrayItem {
 public:
  explicit FakeTray(std::shared_ptr<TrayTold> told) : told_(std::move(told)) {}
  void say(std::optional<tray::Said> said) override {
    // The real item drops what equals what it shows.
    if (!told_->said.empty() && told_->said.back() == said) return;
    if (told_->said.empty() && !said) return;
    told_->said.push_back(std::move(said));
  }
  void show(theme::Look mark, kit::Appearance) override { told_->marks.push_back(mark); }
  bool hosted() const override { return told_->hosted; }

 private:
  std::shared_ptr<TrayTold> told_;
};

// A yard of one user, "ann", her crew member "cy" and a conversation.
inline void serve_ann(support::FakeYard& yard, std::uint64_t head = 5) {
  yard.result("Head", std::to_string(head));
  yard.result("Crew", R"([{"name":"cy","state":"running","status":"idle"}])");
  yard.result("Users", R"([{"name":"ann","cursor":0},{"name":"bo"}])");
  yard.result("Peers", "[]");
  yard.result("GetUser", R"({"name":"ann","cursor":0})");
  yard.result("UserInbox", R"({"mail":[],"unread":0})");
  yard.result("UserNotifications", R"({"notifications":[]})");
  yard.result("UserAsks", R"({"open":[],"decided":[]})");
  yard.result("Settings", R"({"operator":"ann"})");
  yard.result("Conversation", "[]");
}

inline std::string mail_event(std::uint64_t seq, const std::string& from, const std::string& to,
                              const std::string& text) {
  return "{\"seq\":" + std::to_string(seq) + ",\"kind\":\"mail\",\"actor\":\"" + from +
         "\",\"at\":\"2026-12-27T10:00:00Z\",\"data\":{\"seq\":" + std::to_string(seq) + ",\"from\":\"" + from +
         "\",\"to\":\"" + to + "\",\"to_user\":true,\"text\":\"" + text + "\",\"at\":\"2026-12-27T10:00:00Z\"}}";
}

class Harness : public ::testing::Test {
 protected:
  support::Scratch home;
  support::ScopedEnv env_vars;
  std::unique_ptr<support::FakeYard> yard = support::FakeYard::socket();
  std::shared_ptr<Told> told = std::make_shared<Told>();
  std::shared_ptr<TrayTold> tray_told = std::make_shared<TrayTold>();
  std::vector<std::uint64_t> badges;
  std::vector<std::thread> threads;
  bool refuse_threads = false;
  std::unique_ptr<kit::Driver> driver = std::make_unique<kit::Driver>();
  kit::Entity<Cabwright> w;

  Harness() {
    env_vars.set("XDG_CONFIG_HOME", (home / "config").c_str());
    env_vars.set("XDG_STATE_HOME", (home / "state").c_str());
  }
  ~Harness() override {
    // The window first: its drop stops every yard's thread, which can then be joined.
    w = {};
    driver.reset();
    for (auto& t : threads) t.join();
  }

  std::filesystem::path settings_path() { return home / "config" / "cabwright" / "settings.json"; }
  void write_settings(const std::string& text) {
    std::filesystem::create_directories(settings_path().parent_path());
    support::write_file(settings_path(), text);
  }

  firstrun::Means means() {
    firstrun::Means m;
    m.clock = [] { return *model::parse_time("2026-12-27T12:00:00Z"); };
    static const model::FixedZone utc{std::chrono::seconds(0)};
    m.zone = &utc;
    m.times.follow.base = 1ms;
    m.times.follow.ceiling = 16ms;
    m.times.follow.stream = 5000ms;
    m.times.follow.again = 1ms;
    m.times.client.connect = api::Millis(500);
    m.times.client.read = api::Millis(500);
    m.times.client.repeat = api::Millis(1);
    m.times.client.replacing = api::Millis(50);
    m.times.client.replacing_pause = api::Millis(1);
    m.notifier = [told = told] { return std::make_unique<Recorder>(told); };
    m.badge = [this](std::uint64_t n) { badges.push_back(n); };
    m.tray = [t = tray_told](kit::Sender<tray::Chosen> chosen) -> std::unique_ptr<firstrun::TrayItem> {
      t->chosen = std::move(chosen);
      return std::make_unique<FakeTray>(t);
    };
    m.start_thread = [this](std::function<void()> body) {
      if (refuse_threads) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
      threads.emplace_back(std::move(body));
    };
    return m;
  }

  static yard::Env env_at(std::string socket, std::optional<std::string> env_yard = std::nullopt,
                         std::optional<std::filesystem::path> token_file = std::nullopt) {
    yard::Env env;
    env.socket = std::move(socket);
    env.yard = std::move(env_yard);
    env.token_file = std::move(token_file);
    return env;
  }
  // Opens the window as "ann" on `env`, with these means and settings file.
  void watch(const yard::Env& env, firstrun::Means m, std::optional<std::filesystem::path> file) {
    driver->open<Cabwright>([&](kit::Window& win, kit::App& app) {
      w = Cabwright::watching(env, "ann", file, win, app, std::move(m));
      return w;
    });
  }
  // Opens the window on this machine's socket (or the environment's yard).
  void open(std::string socket, std::optional<std::string> env_yard = std::nullopt, bool with_file = true,
            std::optional<std::filesystem::path> token_file = std::nullopt) {
    std::optional<std::filesystem::path> file;
    if (with_file) file = settings_path();
    watch(env_at(std::move(socket), std::move(env_yard), std::move(token_file)), means(), file);
  }

  const Cabwright& st() { return w.read(); }
  bool until(const std::function<bool(const Cabwright&)>& done, std::chrono::milliseconds limit = 10000ms) {
    return driver->run_until([&] { return done(w.read()); }, limit);
  }
  // Runs a step inside an update of the window.
  template <class F>
  void act(F f) {
    w.update([&](Cabwright& c, Cabwright::Cx& cx) { f(c, cx); });
    driver->run_until_parked();
  }
  const state::Yard* held(const std::string& name) { return st().held(name); }
  // The names of the open yards other than the shown one.
  std::vector<std::string> held_names() {
    std::vector<std::string> names;
    for (const auto& [name, y] : st().open_yards)
      if (name != st().yard_name) names.push_back(name);
    return names;
  }
};

}  // namespace window::test
