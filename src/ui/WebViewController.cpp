#include "ui/WebViewController.h"

#include <QTextBrowser>
#include <algorithm>
#include <memory>

#include "ui/Device.h"
#include "ui/LinkOpener.h"
#include "ui/NavigationController.h"
#include "ui/SafeHtmlDocument.h"

namespace ui {

namespace {

// Room around the text, and the width kept free for the scroll bar.
constexpr int kTextMargin = 8;
constexpr int kScrollBarRoom = 20;

// A browser that fetches nothing. Refusing here alone would not do: for a
// picture whose load is refused Qt reads the named path itself. So the
// browser shows a safe document (the row's kind), read before it is ever
// laid out, which holds its inline pictures in hand and nothing else.
class SafeBrowser : public QTextBrowser {
 public:
  using QTextBrowser::QTextBrowser;

 protected:
  QVariant loadResource(int, const QUrl&) override { return {}; }
};

}  // namespace

WebViewController::WebViewController(QWidget* parent) : Screen(parent) {}

void WebViewController::setLinkOpener(std::function<void(const QUrl&)> opener) { ui::setLinkOpener(std::move(opener)); }

bool WebViewController::isOpenableLink(const QUrl& url) { return ui::isOpenableLink(url); }

void WebViewController::linkTapped(const QUrl& url) { openLink(url); }

const SafeHtmlDocument* WebViewController::document() const {
  return webView_ ? qobject_cast<const SafeHtmlDocument*>(webView_->document()) : nullptr;
}

void WebViewController::push(Screen& from, const QString& html) {
  NavigationController* navigation = from.navigationController();
  if (!navigation) return;
  auto* web = new WebViewController;
  web->setUrlStr(html);
  navigation->pushViewController(web, true);
}

void WebViewController::viewDidLoad() {
  webView_ = new SafeBrowser(this);
  // The screen's own bounds, following its size: at the window's full height
  // the end of the text would sit under the bottom edge, out of reach.
  webView_->setGeometry(rect());
  setAutoresizingMask(webView_, FlexibleWidth | FlexibleHeight);
  webView_->setOpenLinks(false);
  webView_->setOpenExternalLinks(false);
  webView_->setFrameShape(QFrame::NoFrame);
  connect(webView_, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) { linkTapped(url); });
  if (!urlStr_.isNull()) {
    // Pictures as wide as the text at most: the screen is the window's width
    // once shown, whatever size it has while it loads.
    const double pictureWidth = std::max(1, Device::mainScreenBounds().width() - 2 * kTextMargin - kScrollBarRoom);
    std::unique_ptr<SafeHtmlDocument> document = SafeHtmlDocument::fromMessageHtml(urlStr_, webView_->font(), pictureWidth);
    document->setDocumentMargin(kTextMargin);
    // The browser's own document goes; the safe one is the browser's child.
    document->setParent(webView_);
    webView_->setDocument(document.release());
  }
  webView_->show();
}

}  // namespace ui
