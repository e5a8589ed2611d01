// The badge as the desktop's launcher sees it: signals on a bus of the test's own.
#include "dock/dock.h"

#include "support/private_bus.h"
#include "support/scratch.h"
#include "support/unix_socket.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusArgument>
#include <QDeadlineTimer>
#include <QVariantMap>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <thread>
#include <vector>

namespace {

struct Seen {
  QString path;
  QString app_uri;
  qint64 count = -1;
  bool visible = false;
  bool operator==(const Seen&) const = default;
};

class Listener : public QObject {
  Q_OBJECT

 public:
  explicit Listener(const QString& address)
      : bus_(QDBusConnection::connectToBus(address, QStringLiteral("listener"))) {
    bus_.connect(QString(), QString(), QString::fromLatin1(dock::BADGE_INTERFACE), QStringLiteral("Update"), this,
                 SLOT(update(QDBusMessage)));
  }
  ~Listener() override { QDBusConnection::disconnectFromBus(QStringLiteral("listener")); }

  bool connected() const { return bus_.isConnected(); }

  // Waits for `n` signals in all; the limit only ends a test that has already failed.
  const std::vector<Seen>& wait_for(std::size_t n) {
    QDeadlineTimer limit(20000);
    while (seen_.size() < n && !limit.hasExpired()) {
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return seen_;
  }

 public Q_SLOTS:
  void update(const QDBusMessage& message) {
    Seen seen;
    seen.path = message.path();
    const auto args = message.arguments();
    if (args.size() == 2) {
      seen.app_uri = args[0].toString();
      QVariantMap properties;
      args[1].value<QDBusArgument>() >> properties;
      seen.count = properties.value(QStringLiteral("count")).toLongLong();
      seen.visible = properties.value(QStringLiteral("count-visible")).toBool();
      if (properties.value(QStringLiteral("count")).metaType() != QMetaType::fromType<qlonglong>()) seen.count = -2;
    }
    seen_.push_back(seen);
  }

 private:
  QDBusConnection bus_;
  std::vector<Seen> seen_;
};

Seen expected(qint64 count) {
  return Seen{QString::fromLatin1(dock::BADGE_PATH), QString::fromLatin1(dock::BADGE_APP_URI), count, count > 0};
}

class BadgeOnBus : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(bus_.address().isEmpty()) << "dbus-daemon did not start";
    listener_ = std::make_unique<Listener>(bus_.address());
    ASSERT_TRUE(listener_->connected());
  }
  void TearDown() override {
    listener_.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("sender"));
  }
  QDBusConnection sender() { return QDBusConnection::connectToBus(bus_.address(), QStringLiteral("sender")); }

  support::PrivateBus bus_;
  std::unique_ptr<Listener> listener_;
};

TEST_F(BadgeOnBus, SendsEachChangedCountOnceInOrder) {
  dock::Badge badge(sender());
  // 5 twice and 0 twice: only the changes go out.
  const std::vector<std::pair<std::uint64_t, bool>> sets{
      {5, true}, {5, false}, {1, true}, {1000, true}, {0, true}, {0, false}, {7, true}};
  for (const auto& [count, sent] : sets) EXPECT_EQ(badge.set(count), sent) << count;
  const auto& seen = listener_->wait_for(5);
  EXPECT_EQ(seen, (std::vector<Seen>{expected(5), expected(1), expected(1000), expected(0), expected(7)}));
}

TEST_F(BadgeOnBus, FirstZeroIsSentSoAStaleBadgeIsCleared) {
  dock::Badge badge(sender());
  EXPECT_TRUE(badge.set(0));
  EXPECT_EQ(listener_->wait_for(1), std::vector<Seen>{expected(0)});
}

TEST_F(BadgeOnBus, ClearingTakesAShownCountAwayAndNothingElse) {
  struct Case {
    std::vector<std::uint64_t> before;
    bool sent;
  };
  const std::vector<Case> cases{{{}, false}, {{0}, false}, {{4}, true}, {{4, 0}, false}, {{0, 9}, true}};
  std::size_t signals = 0;
  for (const auto& c : cases) {
    dock::Badge badge(sender());
    for (auto count : c.before) {
      badge.set(count);
      ++signals;
    }
    EXPECT_EQ(badge.clear(std::chrono::milliseconds(5000)), c.sent);
    if (c.sent) {
      ++signals;
      // Once clear has answered, the bus has passed the signal on.
      const auto& seen = listener_->wait_for(signals);
      ASSERT_EQ(seen.size(), signals);
      EXPECT_EQ(seen.back(), expected(0));
    }
    EXPECT_FALSE(badge.clear(std::chrono::milliseconds(5000))) << "a second clear sends nothing";
  }
  EXPECT_EQ(listener_->wait_for(signals).size(), signals);
}

TEST_F(BadgeOnBus, CountBeyondTheSignalsRangeShowsItsLargest) {
  dock::Badge badge(sender());
  EXPECT_TRUE(badge.set(UINT64_MAX));
  EXPECT_EQ(listener_->wait_for(1), std::vector<Seen>{expected(INT64_MAX)});
}

TEST_F(BadgeOnBus, OffTheUiThreadNothingIsSentOrRemembered) {
  dock::Badge badge(sender());
  bool sent = true;
  std::thread([&] { sent = badge.set(3); }).join();
  EXPECT_FALSE(sent);
  // Had the 3 been taken as set, this one would be skipped.
  EXPECT_TRUE(badge.set(3));
  EXPECT_EQ(listener_->wait_for(1), std::vector<Seen>{expected(3)});
}

TEST_F(BadgeOnBus, TheProcessBadgeUsesTheSessionBus) {
  // The session bus is made on first use, so pointing it here first is enough.
  if (QDBusConnection(QStringLiteral("qt_default_session_bus")).isConnected()) {
    GTEST_SKIP() << "something in this process reached the session bus first";
  }
  qputenv("DBUS_SESSION_BUS_ADDRESS", bus_.address().toUtf8());
  dock::badge(4);
  dock::badge(4);
  dock::badge(2);
  EXPECT_EQ(listener_->wait_for(2), (std::vector<Seen>{expected(4), expected(2)}));
}

TEST(Badge, TheSessionBusIsKnownOnlyWhenNamed) {
  support::Scratch scratch;
  const std::string runtime = scratch.path().string();
  const std::string with_bus = (scratch / "with").string();
  std::filesystem::create_directory(with_bus);
  const int bus = support::listen_at(with_bus + "/bus");
  ASSERT_GE(bus, 0);
  support::write_file(scratch / "bus", "not a socket");
  const std::vector<std::pair<std::map<std::string, std::string>, bool>> cases{
      {{}, false},
      {{{"DBUS_SESSION_BUS_ADDRESS", ""}}, false},
      {{{"DBUS_SESSION_BUS_ADDRESS", "unix:path=/run/user/1000/bus"}}, true},
      {{{"XDG_RUNTIME_DIR", with_bus}}, true},
      {{{"XDG_RUNTIME_DIR", runtime}}, false},  // "bus" there is a plain file
      {{{"XDG_RUNTIME_DIR", "relative"}}, false},
  };
  for (const auto& [env, known] : cases) {
    auto getenv = [&env = env](const char* name) -> const char* {
      auto found = env.find(name);
      return found == env.end() ? nullptr : found->second.c_str();
    };
    EXPECT_EQ(dock::session_bus_known(getenv), known) << (env.empty() ? "(none)" : env.begin()->second);
  }
  ::close(bus);
}

TEST(Badge, WithoutABusNothingHappens) {
  dock::Badge badge(QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("none")));
  EXPECT_FALSE(badge.set(1));
  EXPECT_FALSE(badge.set(0));
  QDBusConnection::disconnectFromBus(QStringLiteral("none"));
}

}  // namespace

#include "badge_test.moc"
