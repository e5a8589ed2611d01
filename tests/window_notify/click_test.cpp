// The window's notifications through the desktop's service: a fake notification server on
// a session bus of the test's own, the window over the headless driver and two fake yards.
#include "notify_desktop/desktop.h"

#include "support/fake_notifications.h"
#include "support/private_bus.h"
#include "support/qt_app.h"
#include "window/support.h"

namespace window::test {
namespace {

using S = model::Selected;

const QString CONNECTION = QStringLiteral("cabwright");

std::string noted_event(std::uint64_t seq) {
  return "{\"seq\":" + std::to_string(seq) + R"(,"kind":"noted","actor":"cy","at":"2026-12-27T10:00:00Z","data":{}})";
}

class Clicks : public Harness {
 protected:
  support::PrivateBus bus;
  std::unique_ptr<support::FakeNotifications> server;
  std::unique_ptr<support::FakeYard> far = support::FakeYard::socket();
  std::shared_ptr<support::Feed> near_feed, far_feed;

  void SetUp() override {
    ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
    server = std::make_unique<support::FakeNotifications>(bus.address(), false);
    serve_ann(*yard);
    serve_ann(*far);
    near_feed = yard->next_stream();
    far_feed = far->next_stream();
    write_settings(R"({"yards":[{"name":"near","socket":")" + yard->server().socket_path() +
                   R"("},{"name":"far","socket":")" + far->server().socket_path() +
                   R"("}],"open":"near","notifications":{"on":true,"mail":true,"decisions":true}})");
  }
  ~Clicks() override {
    // The window holds the service's connection: it goes before the bus and the server.
    w = {};
    driver.reset();
    server.reset();
    QDBusConnection::disconnectFromBus(CONNECTION);
  }

  void open_near() {
    firstrun::Means m = means();
    m.notifier = [address = bus.address()]() -> std::unique_ptr<notify::System> {
      return std::make_unique<notify::Desktop>(QDBusConnection::connectToBus(address, CONNECTION));
    };
    watch(env_at("/nowhere/yard.sock"), std::move(m), settings_path());
    ASSERT_TRUE(until([](const Cabwright& c) {
      const auto* h = c.held("far");
      return c.shown_yard().model && h != nullptr && h->model.has_value();
    }));
  }

  // The bus's replies and signals come through Qt's event loop and the window's work
  // through the driver: both turn until `done` holds of the window.
  bool turn_until(const std::function<bool(const Cabwright&)>& done) {
    return support::pump_until([&] {
      driver->run_until_parked();
      return done(st());
    });
  }
  // The news gathered into one burst, shown once the burst has waited: the server's id.
  uint notified_after_burst() {
    EXPECT_TRUE(until([](const Cabwright& c) { return !c.burst.items().empty(); }));
    const std::size_t before = server->notified.size();
    driver->advance(3s);
    EXPECT_TRUE(support::pump_until([&] { return server->notified.size() == before + 1; }));
    return server->notified.empty() ? 0 : server->notified.back().id;
  }
  std::optional<S> selected() { return st().shown_yard().model ? st().shown_yard().model->selected : std::nullopt; }
  bool shows(const std::string& yard_name, const S& row) {
    return turn_until([&](const Cabwright& c) {
      return c.yard_name == yard_name && c.shown_yard().model && c.shown_yard().model->selected == row;
    });
  }
};

TEST_F(Clicks, AClickedNotificationOpensItsYardAndSelectsItsRowUntilItCloses) {
  open_near();
  // A letter in the held yard: its click brings that yard forward on the letter's writer.
  far_feed->push(mail_event(6, "cy", "ann", "from far"));
  const uint letter = notified_after_burst();
  EXPECT_EQ(server->notified.back().title, "far · cy");
  server->click(letter);
  ASSERT_TRUE(shows("far", S::Conversation{"cy"})) << st().yard_name;

  // A decision in the yard just left, now held: its click goes back there, on the decision.
  yard->result("UserAsks", R"({"open":[{"bead":"cw-1","ask":1,"question":"which?","asker":"cy",)"
                           R"("since":"2026-12-27T09:00:00Z"}],"decided":[]})");
  near_feed->push(noted_event(6));
  const uint decision = notified_after_burst();
  EXPECT_NE(decision, letter);
  server->click(decision);
  ASSERT_TRUE(shows("near", S::Decision{"cw-1"})) << st().yard_name;

  // The letter's notification closes: a later click on it is nobody's. The server's
  // signals are read in the order sent, so once the decision's click has landed again, the
  // letter's was read before it and opened nothing.
  act([](Cabwright& c, Cabwright::Cx& cx) { c.select(S::Yard{}, cx); });
  ASSERT_EQ(selected(), S(S::Yard{}));
  const std::uint64_t leaves = st().leave_count;
  server->close(letter);
  server->click(letter);
  server->click(decision);
  ASSERT_TRUE(shows("near", S::Decision{"cw-1"}));
  EXPECT_EQ(st().leave_count, leaves) << "the closed letter's click switched yards";
}

TEST_F(Clicks, ANotificationShownBeforeItsYardWasRenamedStillOpensIt) {
  open_near();
  far_feed->push(mail_event(6, "cy", "ann", "from far"));
  const uint letter = notified_after_burst();
  // "far" becomes "farther" and then "farthest" while the notification stands.
  for (const char* name : {"farther", "farthest"}) {
    kit::Window& win = driver->window();
    act([&](Cabwright& c, Cabwright::Cx& cx) {
      c.rename_start(c.renamed.empty() ? "far" : "farther", win, cx);
      c.add_name.update([&](input::Line& l, kit::Context<input::Line>& lx) { l.set_text(name, lx); });
    });
    act([](Cabwright& c, Cabwright::Cx& cx) { c.submit_yard(cx); });
    ASSERT_TRUE(st().settings.yard(name)) << st().yard_message.value_or("");
  }
  server->click(letter);
  ASSERT_TRUE(shows("farthest", S::Conversation{"cy"})) << st().yard_name;
}

}  // namespace
}  // namespace window::test
