#include "ui/LinkOpener.h"

// GLib names a structure field "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

#include <QDesktopServices>
#include <QUrlQuery>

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

QUrl withMailParametersOnly(const QUrl& url) {
  if (url.scheme().toLower() != QStringLiteral("mailto") || !url.hasQuery()) return url;
  const QUrlQuery query(url);
  QUrlQuery kept;
  for (const auto& [key, value] : query.queryItems(QUrl::FullyEncoded)) {
    const QString name = QUrl::fromPercentEncoding(key.toUtf8()).toLower();
    if (name == "to" || name == "cc" || name == "bcc" || name == "subject" || name == "body") kept.addQueryItem(key, value);
  }
  QUrl out(url);
  // A null query takes the "?" away with it.
  out.setQuery(kept.isEmpty() ? QString() : kept.query(QUrl::FullyEncoded));
  return out;
}

bool openLink(const QUrl& url) {
  if (!isOpenableLink(url) || !linkOpener()) return false;
  // A mail link keeps its recipients, subject and body: nothing else (an
  // attachment, a header of the mail program's) goes with it.
  linkOpener()(withMailParametersOnly(url));
  return true;
}

bool canOpenLink(const QUrl& url) { return isOpenableLink(url) && schemeHandlerQuery()(url.scheme().toLower()); }

void setSchemeHandlerQuery(std::function<bool(const QString& scheme)> query) {
  schemeHandlerQuery() = query ? std::move(query) : std::function<bool(const QString&)>(desktopHasHandler);
}

}  // namespace ui
