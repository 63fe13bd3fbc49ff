#include "ui/WebViewController.h"

#include <QTextBrowser>

#include "ui/LinkOpener.h"
#include "ui/NavigationController.h"

namespace ui {

namespace {

// A browser that fetches nothing: only pictures carried inside the HTML.
class SafeBrowser : public QTextBrowser {
 public:
  using QTextBrowser::QTextBrowser;

 protected:
  QVariant loadResource(int type, const QUrl& name) override {
    if (name.scheme() == QLatin1String("data")) return QTextBrowser::loadResource(type, name);
    return {};
  }
};

}  // namespace

WebViewController::WebViewController(QWidget* parent) : Screen(parent) {}

void WebViewController::setLinkOpener(std::function<void(const QUrl&)> opener) { ui::setLinkOpener(std::move(opener)); }

bool WebViewController::isOpenableLink(const QUrl& url) { return ui::isOpenableLink(url); }

void WebViewController::linkTapped(const QUrl& url) { openLink(url); }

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
  if (!urlStr_.isNull()) webView_->setHtml(urlStr_);
  webView_->show();
}

}  // namespace ui
