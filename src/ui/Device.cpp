/*
 * Reads the pixel scale from the running GUI application (1.0 without one) and keeps a settable
 * process-wide system version, 7 at start.
 */
#include "ui/Device.h"

#include <QGuiApplication>

namespace ui::Device {

namespace {
double gSystemVersion = 7.0;
}

double mainScreenScale() {
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  return app ? app->devicePixelRatio() : 1.0;
}

double systemVersion() { return gSystemVersion; }
void setSystemVersion(double version) { gSystemVersion = version; }
bool isOSSeven() { return gSystemVersion >= 7.0; }

}  // namespace ui::Device
