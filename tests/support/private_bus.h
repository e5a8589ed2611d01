// A D-Bus daemon of the test's own, so signals sent to "the session bus" can be watched
// without touching the desktop's.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryFile>

namespace support {

// A session bus's limits and policy, but no service folders and no includes: a service
// installed on the machine (a notification daemon, a tray watcher) is never started on
// demand to answer in place of the test's fake, and a name nobody owns stays unknown.
inline constexpr char PRIVATE_BUS_CONFIG[] = R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <keep_umask/>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
  <limit name="max_incoming_bytes">1000000000</limit>
  <limit name="max_incoming_unix_fds">250000000</limit>
  <limit name="max_outgoing_bytes">1000000000</limit>
  <limit name="max_outgoing_unix_fds">250000000</limit>
  <limit name="max_message_size">1000000000</limit>
  <limit name="service_start_timeout">120000</limit>
  <limit name="auth_timeout">240000</limit>
  <limit name="pending_fd_timeout">150000</limit>
  <limit name="max_completed_connections">100000</limit>
  <limit name="max_incomplete_connections">10000</limit>
  <limit name="max_connections_per_user">100000</limit>
  <limit name="max_pending_service_starts">10000</limit>
  <limit name="max_names_per_connection">50000</limit>
  <limit name="max_match_rules_per_connection">50000</limit>
  <limit name="max_replies_per_connection">50000</limit>
</busconfig>
)";

class PrivateBus {
 public:
  PrivateBus() {
    if (!config_.open()) return;
    config_.write(PRIVATE_BUS_CONFIG);
    config_.close();
    daemon_.setProgram(QStringLiteral("dbus-daemon"));
    daemon_.setArguments({QStringLiteral("--config-file=") + config_.fileName(), QStringLiteral("--nofork"),
                          QStringLiteral("--print-address")});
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
  QTemporaryFile config_;
  QProcess daemon_;
  QString address_;
};

}  // namespace support
