#include "ui/LinkOpener.h"

#include <QDesktopServices>

namespace ui {

namespace {

std::function<void(const QUrl&)>& linkOpener() {
  static std::function<void(const QUrl&)> opener = [](const QUrl& url) { QDesktopServices::openUrl(url); };
  return opener;
}

}  // namespace

bool isOpenableLink(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return url.isValid() && (scheme == "http" || scheme == "https" || scheme == "mailto" || scheme == "tel");
}

void setLinkOpener(std::function<void(const QUrl&)> opener) { linkOpener() = std::move(opener); }

bool openLink(const QUrl& url) {
  if (!isOpenableLink(url) || !linkOpener()) return false;
  linkOpener()(url);
  return true;
}

}  // namespace ui
