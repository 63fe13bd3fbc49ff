#include "app/DesktopScreenSaver.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>

#include "platform/Logger.h"
#include "screens/calls/ScreenSaverInhibition.h"

namespace app {

namespace {
constexpr const char* kService = "org.freedesktop.ScreenSaver";
constexpr const char* kPath = "/org/freedesktop/ScreenSaver";

bool serviceAnswers() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  return bus.isConnected() && bus.interface() && bus.interface()->isServiceRegistered(kService).value();
}
}  // namespace

void useDesktopScreenSaverInhibition() {
  screens::ScreenSaverInhibition::setService([]() -> std::function<void()> {
    if (!serviceAnswers()) return {};
    QDBusMessage inhibit = QDBusMessage::createMethodCall(kService, kPath, kService, "Inhibit");
    inhibit << QString("KorvexIM") << QString("Video call");
    QDBusReply<unsigned> cookie = QDBusConnection::sessionBus().call(inhibit, QDBus::Block, 1000);
    if (!cookie.isValid()) {
      LOG_INFO("the screen saver could not be held off: " << cookie.error().message().toStdString());
      return {};
    }
    return [value = cookie.value()] {
      QDBusMessage release = QDBusMessage::createMethodCall(kService, kPath, kService, "UnInhibit");
      release << value;
      QDBusConnection::sessionBus().call(release, QDBus::NoBlock);
    };
  });
}

}  // namespace app
