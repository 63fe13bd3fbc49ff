#pragma once
#include <QString>
#include <QUrl>
#include <functional>

#include "ui/Screen.h"

class QTextBrowser;

namespace ui {

class SafeHtmlDocument;

// A screen that shows a piece of HTML text (a message's content) full
// screen. The HTML comes from other people, so it is read as the chat's
// HTML rows read it (SafeHtmlDocument): it runs no scripts and loads nothing
// from the network or the disk (inline "data:" pictures only); a link opens
// only when tapped, and only http, https, mailto and tel links.
class WebViewController : public Screen {
  Q_OBJECT
 public:
  explicit WebViewController(QWidget* parent = nullptr);
  // Pushes a view of `html` on the navigation stack of `from`; without a
  // stack nothing shows.
  static void push(Screen& from, const QString& html);

  // The HTML text (not an address).
  QString urlStr() const { return urlStr_; }
  void setUrlStr(const QString& html) { urlStr_ = html; }

  void viewDidLoad() override;
  QTextBrowser* webView() const { return webView_; }
  // The document shown; none before the view loads or without HTML.
  const SafeHtmlDocument* document() const;

  // Where tapped links go (the desktop's handler unless replaced).
  static void setLinkOpener(std::function<void(const QUrl&)> opener);
  static bool isOpenableLink(const QUrl& url);
  // A tap on a link, as the browser reports it.
  void linkTapped(const QUrl& url);

 private:
  QString urlStr_;
  QTextBrowser* webView_ = nullptr;
};

}  // namespace ui
