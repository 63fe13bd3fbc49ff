#include "ui/LinkOpener.h"

// GLib names a structure field "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

#include <QDesktopServices>

namespace ui {

namespace {

std::function<void(const QUrl&)>& linkOpener() {
  static std::function<void(const QUrl&)> opener = [](const QUrl& url) { QDesktopServices::openUrl(url); };
  return opener;
}

// The desktop's default program for the scheme, from its MIME associations
// (mimeapps.list and the installed .desktop files, as the desktop's opener
// reads them).
bool desktopHasHandler(const QString& scheme) {
  GAppInfo* handler = g_app_info_get_default_for_uri_scheme(scheme.toUtf8().constData());
  if (!handler) return false;
  g_object_unref(handler);
  return true;
}

std::function<bool(const QString&)>& schemeHandlerQuery() {
  static std::function<bool(const QString&)> query = desktopHasHandler;
  return query;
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

bool canOpenLink(const QUrl& url) { return isOpenableLink(url) && schemeHandlerQuery()(url.scheme().toLower()); }

void setSchemeHandlerQuery(std::function<bool(const QString& scheme)> query) {
  schemeHandlerQuery() = query ? std::move(query) : std::function<bool(const QString&)>(desktopHasHandler);
}

}  // namespace ui
