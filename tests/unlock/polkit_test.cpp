// Owner confirmation against a fake polkit authority on a bus of the test's own.
#include "unlock/polkit.h"

#include "support/fake_notifications.h"
#include "support/fake_polkit.h"
#include "support/private_bus.h"
#include "support/qt_app.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <thread>

namespace {

using support::FakePolkit;
using support::pump_until;

class Polkit : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(bus_.address().isEmpty()) << "dbus-daemon did not start"; }
  void TearDown() override { QDBusConnection::disconnectFromBus(QStringLiteral("cabwright")); }
  unlock::Polkit polkit() {
    return unlock::Polkit(QDBusConnection::connectToBus(bus_.address(), QStringLiteral("cabwright")));
  }
  // As the window does, off the thread that runs the fake.
  static void learn(unlock::Polkit& p) {
    std::atomic<bool> done = false;
    std::thread t([&] {
      p.learn();
      done = true;
    });
    pump_until([&] { return done.load(); });
    t.join();
  }
  static std::optional<bool> answer(kit::Receiver<bool>& rx) {
    std::optional<bool> got;
    pump_until([&] { return (got = rx.try_recv()).has_value(); });
    return got;
  }

  support::PrivateBus bus_;
};

TEST_F(Polkit, IsOfferedOnlyWhereItsActionIsInstalled) {
  struct Case {
    std::vector<QString> actions;
    bool offered;
  };
  for (const auto& c : {Case{{"org.other.thing", "cabwright.confirm"}, true}, Case{{"org.other.thing"}, false}}) {
    FakePolkit authority(bus_.address(), c.actions);
    auto p = polkit();
    EXPECT_FALSE(p.offered());
    learn(p);
    EXPECT_EQ(p.offered(), c.offered);
  }
  // No polkit on the bus at all.
  auto p = polkit();
  learn(p);
  EXPECT_FALSE(p.offered());
  unlock::Polkit none(std::nullopt);
  none.learn();
  EXPECT_FALSE(none.offered());
}

TEST_F(Polkit, AsksForThisProcessWithInteractionAndThePlainReason) {
  FakePolkit authority(bus_.address(), {"cabwright.confirm"});
  auto p = polkit();
  auto rx = p.evaluate("approve a run in ma\x1bin");
  ASSERT_TRUE(pump_until([&] { return authority.checks.size() == 1; }));
  const auto& c = authority.checks[0];
  EXPECT_EQ(c.subject_kind, "unix-process");
  EXPECT_EQ(c.subject.value("pid").toUInt(), static_cast<uint>(::getpid()));
  EXPECT_GT(c.subject.value("start-time").toULongLong(), 0u);
  EXPECT_EQ(c.action, "cabwright.confirm");
  EXPECT_EQ(c.details.value("polkit.message"), "approve a run in main");
  EXPECT_EQ(c.flags, 1u);
}

TEST_F(Polkit, OnlyAnAuthorisedAnswerIsTrueAndEachCheckGetsItsOwn) {
  FakePolkit authority(bus_.address(), {"cabwright.confirm"});
  auto p = polkit();
  learn(p);
  struct Case {
    FakePolkit::Answer given;
    bool answer;
    bool still_offered;
  };
  const std::vector<Case> cases = {
      {{true, {}}, true, true},
      {{false, {}}, false, true},
      {{false, "org.freedesktop.PolicyKit1.Error.Cancelled"}, false, true},
      {{false, "org.freedesktop.PolicyKit1.Error.Failed"}, false, false},
  };
  // Started one after the other, answered in the reverse order.
  std::vector<kit::Receiver<bool>> answers;
  for (std::size_t i = 0; i < cases.size(); ++i) answers.push_back(p.evaluate("approve in main"));
  ASSERT_TRUE(pump_until([&] { return authority.checks.size() == cases.size(); }));
  for (std::size_t i = cases.size(); i-- > 0;) {
    authority.answer(i, cases[i].given);
    EXPECT_EQ(answer(answers[i]), cases[i].answer) << i;
    EXPECT_EQ(p.offered(), cases[i].still_offered) << i;
    if (!cases[i].still_offered) learn(p);
  }
}

TEST_F(Polkit, AnEmptyReasonOrNoBusAnswersFalseWithoutAsking) {
  FakePolkit authority(bus_.address(), {"cabwright.confirm"});
  auto p = polkit();
  auto rx = p.evaluate("\x1b");
  EXPECT_EQ(rx.try_recv(), false);
  unlock::Polkit none(std::nullopt);
  auto other = none.evaluate("approve in main");
  EXPECT_EQ(other.try_recv(), false);
  EXPECT_TRUE(authority.checks.empty());
}

}  // namespace

#include <QFile>
#include <QXmlStreamReader>

namespace {

// What a packager installs: the action the program asks for, confirmed by the owner's own
// password however the session stands.
TEST(PolicyFile, DeclaresTheActionWithOwnerAuthentication) {
  QFile file(QStringLiteral(CABWRIGHT_PACKAGING "/cabwright.policy"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QXmlStreamReader xml(&file);
  std::vector<QString> actions;
  std::map<QString, QString> defaults;
  QString in;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement()) {
      in = xml.name().toString();
      if (in == "action") actions.push_back(xml.attributes().value("id").toString());
    } else if (xml.isCharacters() && !xml.isWhitespace() && in.startsWith("allow_")) {
      defaults[in] = xml.text().toString();
    }
  }
  ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  EXPECT_EQ(actions, std::vector<QString>{QString::fromLatin1(unlock::ACTION)});
  EXPECT_EQ(defaults, (std::map<QString, QString>{
                          {"allow_any", "auth_self"}, {"allow_inactive", "auth_self"}, {"allow_active", "auth_self"}}));
}

}  // namespace
