/*
 * Installs a factory for the call views. When the desktop screen-saver service answers, the
 * factory asks it to inhibit idling and returns a function that releases the inhibition with the
 * returned cookie. It returns an empty function when no service answers or the request fails.
 */
#include "app/DesktopScreenSaver.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>

#include "app/SessionBusService.h"
#include "platform/Logger.h"
#include "screens/calls/ScreenSaverInhibition.h"

namespace app {

namespace {
constexpr const char* kScreenSaverService = "org.freedesktop.ScreenSaver";
constexpr const char* kScreenSaverPath = "/org/freedesktop/ScreenSaver";
}  // namespace

void useDesktopScreenSaverInhibition() {
  screens::ScreenSaverInhibition::setService([]() -> std::function<void()> {
    if (!sessionServiceAnswers(kScreenSaverService)) return {};
    QDBusMessage inhibit =
        QDBusMessage::createMethodCall(kScreenSaverService, kScreenSaverPath, kScreenSaverService, "Inhibit");
    inhibit << QString("KorvexIM") << QString("Video call");
    // Blocks for at most 1000 ms, so a silent service cannot hold up the caller for long.
    QDBusReply<unsigned> cookie = QDBusConnection::sessionBus().call(inhibit, QDBus::Block, 1000);
    if (!cookie.isValid()) {
      LOG_INFO("the screen saver could not be held off: " << cookie.error().message().toStdString());
      return {};
    }
    return [value = cookie.value()] {
      QDBusMessage release =
          QDBusMessage::createMethodCall(kScreenSaverService, kScreenSaverPath, kScreenSaverService, "UnInhibit");
      release << value;
      // The release is sent without waiting for an answer.
      QDBusConnection::sessionBus().call(release, QDBus::NoBlock);
    };
  });
}

}  // namespace app
