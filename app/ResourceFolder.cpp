/*
 * Returns the program's own folder when Localizable.strings lies there; otherwise it returns the
 * cleaned "<bin>/../share/korvexim", so /opt/x/bin gives /opt/x/share/korvexim.
 */
#include "app/ResourceFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace app {

QString resourceFolder() {
  const QString beside = QCoreApplication::applicationDirPath();
  if (QFileInfo(beside + "/Localizable.strings").isFile()) return beside;
  return QDir::cleanPath(beside + "/../share/korvexim");
}

}  // namespace app
