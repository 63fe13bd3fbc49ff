#include <QApplication>
#include <QDir>

#include "app/ClientRoot.h"
#include "app/MainWindow.h"
#include "app/QtPlatform.h"
#include "app/TerminationSignals.h"
#include "platform/LocalizedStrings.h"
#include "platform/Logger.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName("KorvexIM");
  platform::Logger::shared().installStderr(platform::LogLevel::Warning);
  platform::LocalizedStrings::shared().load(
      (QCoreApplication::applicationDirPath() + "/Localizable.strings").toStdString());
  app::quitOnTerminationSignals();

  app::QtPlatform qtPlatform;
  app::ClientRoot root(qtPlatform.platform());

  app::MainWindow window;
  window.show();
  return application.exec();
}
