#include "shell/bus.h"

#include <QDBusConnection>

#include <system_error>

namespace shell {

BusWarmup::BusWarmup() {
  try {
    thread_ = std::thread([] { (void)QDBusConnection::sessionBus(); });
  } catch (const std::system_error&) {
    // Without the thread the first to ask reaches the bus itself.
  }
}

BusWarmup::~BusWarmup() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace shell
