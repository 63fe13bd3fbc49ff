#pragma once
#include <QDBusConnection>
#include <QDBusConnectionInterface>

namespace app {

// Whether a desktop service is registered on the session bus to take calls.
inline bool sessionServiceAnswers(const char* service) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  return bus.isConnected() && bus.interface() && bus.interface()->isServiceRegistered(service).value();
}

}  // namespace app
