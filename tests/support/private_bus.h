// A D-Bus daemon of the test's own, so signals sent to "the session bus" can be watched
// without touching the desktop's.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>

namespace support {

class PrivateBus {
 public:
  PrivateBus() {
    daemon_.setProgram(QStringLiteral("dbus-daemon"));
    daemon_.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
    daemon_.start();
    if (!daemon_.waitForStarted()) return;
    // The address is printed once the daemon listens.
    QByteArray line;
    while (!line.contains('\n') && daemon_.waitForReadyRead(20000)) line += daemon_.readAllStandardOutput();
    address_ = QString::fromUtf8(line.trimmed());
  }
  ~PrivateBus() {
    daemon_.kill();
    daemon_.waitForFinished();
  }
  PrivateBus(const PrivateBus&) = delete;
  PrivateBus& operator=(const PrivateBus&) = delete;

  // Empty when the daemon could not be started.
  const QString& address() const { return address_; }

 private:
  QProcess daemon_;
  QString address_;
};

}  // namespace support
