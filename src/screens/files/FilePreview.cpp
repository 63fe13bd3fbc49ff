#include "screens/files/FilePreview.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QImageReader>

#include "screens/files/FilePreviewViewController.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

namespace screens {

namespace {

FilePreview* installed = nullptr;

std::function<void(const BasicPreviewItem&)>& desktopOpener() {
  static std::function<void(const BasicPreviewItem&)> opener = [](const BasicPreviewItem& item) {
    QDesktopServices::openUrl(item.previewItemURL);
  };
  return opener;
}

}  // namespace

FilePreview& FilePreview::current() {
  static DesktopFilePreview desktop;
  return installed ? *installed : desktop;
}

void FilePreview::install(FilePreview* preview) { installed = preview; }

void FilePreview::setDesktopOpener(std::function<void(const BasicPreviewItem&)> opener) {
  desktopOpener() = opener ? std::move(opener) : [](const BasicPreviewItem& item) {
    QDesktopServices::openUrl(item.previewItemURL);
  };
}

bool DesktopFilePreview::showsInProgram(const BasicPreviewItem& item) {
  if (!item.previewItemURL.isLocalFile()) return false;
  const QString path = item.previewItemURL.toLocalFile();
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix == "txt" || suffix == "text" || suffix == "log") return true;
  return !QImageReader::imageFormat(path).isEmpty();
}

void DesktopFilePreview::preview(ui::Screen& from, const BasicPreviewItem& item) {
  if (!item.previewItemURL.isLocalFile()) return;
  if (showsInProgram(item)) {
    if (ui::NavigationController* navigation = from.navigationController()) {
      auto* screen = new FilePreviewViewController(item);
      screen->setHidesBottomBarWhenPushed(true);
      navigation->pushViewController(screen, true);
      return;
    }
  }
  desktopOpener()(item);
}

}  // namespace screens
