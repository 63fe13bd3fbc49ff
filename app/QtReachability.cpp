#include "app/QtReachability.h"

#include <QNetworkInformation>
#include <QTimer>

namespace app {

QtReachability::QtReachability() = default;

bool QtReachability::isInternetReachable() const {
  auto* info = QNetworkInformation::instance();
  return !info || info->reachability() != QNetworkInformation::Reachability::Disconnected;
}

bool QtReachability::isWifiReachable() const {
  auto* info = QNetworkInformation::instance();
  if (!info) return true;
  if (info->reachability() == QNetworkInformation::Reachability::Disconnected) return false;
  auto medium = info->transportMedium();
  return medium == QNetworkInformation::TransportMedium::WiFi ||
         medium == QNetworkInformation::TransportMedium::Unknown;
}

void QtReachability::startNotifier(std::function<void()> changed) {
  // Loading the backend takes a while (it asks the system over D-Bus): it is
  // done once the event loop runs, so the launch does not wait for it. Until
  // then the status is unknown, which counts as reachable.
  QTimer::singleShot(0, &context_, [this, changed = std::move(changed)] {
    if (!QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) return;
    QObject::connect(QNetworkInformation::instance(), &QNetworkInformation::reachabilityChanged, &context_,
                     [changed](QNetworkInformation::Reachability) { changed(); });
    // The status known until now was a guess: the listener compares with it.
    changed();
  });
}

}  // namespace app
