#pragma once
#include <QString>
#include <QUrl>
#include <functional>

namespace ui {

// Links leave the program only through here, and only http, https, mailto
// and tel links (a "file:" or unknown link from a message never opens).
bool isOpenableLink(const QUrl& url);
// Where opened links go: the desktop's handler unless replaced (tests).
void setLinkOpener(std::function<void(const QUrl&)> opener);
// Opens an openable link; true when it went out. Web links go as they
// are; a "mailto:" link keeps its recipients and, of its parameters, only
// to, cc, bcc, subject and body.
bool openLink(const QUrl& url);
// The link as it goes out: a "mailto:" link without any other parameter.
QUrl withMailParametersOnly(const QUrl& url);

// Whether the desktop has a program for an openable link's scheme (a mail
// program for "mailto"), asked before a link whose handler may well be
// missing goes out. The desktop's own association database answers unless
// replaced (tests); an empty query restores it.
bool canOpenLink(const QUrl& url);
void setSchemeHandlerQuery(std::function<bool(const QString& scheme)> query);

}  // namespace ui
