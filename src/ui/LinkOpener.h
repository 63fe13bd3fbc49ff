#pragma once
#include <QUrl>
#include <functional>

namespace ui {

// Links leave the program only through here, and only http, https, mailto
// and tel links (a "file:" or unknown link from a message never opens).
bool isOpenableLink(const QUrl& url);
// Where opened links go: the desktop's handler unless replaced (tests).
void setLinkOpener(std::function<void(const QUrl&)> opener);
// Opens an openable link; true when it went out.
bool openLink(const QUrl& url);

}  // namespace ui
