#include "unlock/polkit.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QMap>
#include <QVariantMap>

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "model/text.h"

namespace unlock {

namespace {

using Details = QMap<QString, QString>;

const QString SERVICE = QStringLiteral("org.freedesktop.PolicyKit1");
const QString PATH = QStringLiteral("/org/freedesktop/PolicyKit1/Authority");
const QString INTERFACE = QStringLiteral("org.freedesktop.PolicyKit1.Authority");
// The owner closed the prompt: an answer, not a fault of polkit.
const QString CANCELLED = QStringLiteral("org.freedesktop.PolicyKit1.Error.Cancelled");
constexpr uint ALLOW_USER_INTERACTION = 1;

void register_types() {
  static const bool done = [] {
    qDBusRegisterMetaType<Details>();
    return true;
  }();
  (void)done;
}

// The action ids of EnumerateActions' a(ssssssuuua{ss}).
std::vector<QString> action_ids(const QDBusArgument& arg) {
  std::vector<QString> ids;
  arg.beginArray();
  while (!arg.atEnd()) {
    QString id, description, message, vendor, url, icon;
    uint any = 0, inactive = 0, active = 0;
    Details annotations;
    arg.beginStructure();
    arg >> id >> description >> message >> vendor >> url >> icon >> any >> inactive >> active >> annotations;
    arg.endStructure();
    ids.push_back(id);
  }
  arg.endArray();
  return ids;
}

// The process's start time as polkit reads it (field 22 of /proc/self/stat), so the
// subject cannot be taken over by a later process with the same id.
quint64 start_time() {
  std::ifstream in("/proc/self/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto close = stat.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream rest(stat.substr(close + 2));
  std::string field;
  // Fields 3 to 21, then the start time.
  for (int i = 3; i <= 21 && rest >> field; ++i) {
  }
  quint64 t = 0;
  rest >> t;
  return t;
}

QDBusArgument subject() {
  QDBusArgument arg;
  arg.beginStructure();
  arg << QStringLiteral("unix-process")
      << QVariantMap{{QStringLiteral("pid"), QVariant::fromValue<quint32>(static_cast<quint32>(::getpid()))},
                     {QStringLiteral("start-time"), QVariant::fromValue<quint64>(start_time())},
                     {QStringLiteral("uid"), QVariant::fromValue<qint32>(static_cast<qint32>(::getuid()))}};
  arg.endStructure();
  return arg;
}

bool authorised(const QDBusMessage& reply) {
  if (reply.arguments().isEmpty()) return false;
  const auto arg = reply.arguments().first().value<QDBusArgument>();
  bool is_authorized = false, is_challenge = false;
  Details details;
  arg.beginStructure();
  arg >> is_authorized >> is_challenge >> details;
  arg.endStructure();
  return is_authorized;
}

}  // namespace

Polkit::Polkit(std::optional<QDBusConnection> bus, std::chrono::milliseconds enumerate, std::chrono::milliseconds prompt)
    : bus_(std::move(bus)), enumerate_(enumerate), prompt_(prompt) {
  register_types();
  if (bus_ && !bus_->isConnected()) bus_.reset();
}

void Polkit::learn() {
  if (!bus_) {
    offered_->store(false);
    return;
  }
  QDBusMessage m = QDBusMessage::createMethodCall(SERVICE, PATH, INTERFACE, QStringLiteral("EnumerateActions"));
  m << QString();
  const QDBusMessage reply = bus_->call(m, QDBus::Block, static_cast<int>(enumerate_.count()));
  bool found = false;
  if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
    for (const auto& id : action_ids(reply.arguments().first().value<QDBusArgument>())) found = found || id == QLatin1String(ACTION);
  }
  offered_->store(found);
}

kit::Receiver<bool> Polkit::evaluate(std::string_view reason) {
  auto [tx, rx] = kit::bounded<bool>();
  const std::string plain = model::plain(reason);
  if (plain.empty() || !bus_) {
    tx.send(false);
    return std::move(rx);
  }
  QDBusMessage m = QDBusMessage::createMethodCall(SERVICE, PATH, INTERFACE, QStringLiteral("CheckAuthorization"));
  m << QVariant::fromValue(subject()) << QString::fromLatin1(ACTION)
    << QVariant::fromValue(Details{{QStringLiteral("polkit.message"), QString::fromStdString(plain)}})
    << ALLOW_USER_INTERACTION << QString();
  auto* watcher = new QDBusPendingCallWatcher(bus_->asyncCall(m, static_cast<int>(prompt_.count())));
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                   [tx = std::move(tx), offered = offered_](QDBusPendingCallWatcher* w) {
                     const QDBusMessage reply = w->reply();
                     if (reply.type() == QDBusMessage::ReplyMessage) {
                       tx.send(authorised(reply));
                     } else {
                       // No agent, no polkit, no bus: not offered until learnt again.
                       if (reply.errorName() != CANCELLED) offered->store(false);
                       tx.send(false);
                     }
                     w->deleteLater();
                   });
  return std::move(rx);
}

Polkit& polkit() {
  static Polkit process(QDBusConnection::systemBus());
  return process;
}

bool offered() { return polkit().offered(); }
void learn() { polkit().learn(); }
kit::Receiver<bool> evaluate(std::string_view reason) { return polkit().evaluate(reason); }

}  // namespace unlock
