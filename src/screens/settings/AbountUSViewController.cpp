#include "screens/settings/AbountUSViewController.h"

#include <QUrl>
#include <algorithm>

#include "core/UserTexts.h"
#include "screens/looks/BackBarItem.h"
#include "screens/looks/LocalizedText.h"
#include "screens/settings/SettingsLooks.h"
#include "ui/Accessibility.h"
#include "ui/Device.h"
#include "ui/Fonts.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/LinkOpener.h"
#include "ui/NavigationController.h"

namespace screens {

namespace texts = core::texts;
namespace looks = settingslooks;

AbountUSViewController::AbountUSViewController(QWidget* parent) : ui::Screen(parent) {
  setObjectName("AbountUSViewController");
  // Gives the screen the main screen's size, which viewDidLoad reads through width() to lay out
  // every label.
  setFrame(ui::Device::mainScreenBounds());
}

AbountUSViewController::~AbountUSViewController() {
  // Clears the delegate so the label, a child that may outlive this body, holds no pointer back to
  // this controller.
  if (messageLabel_) messageLabel_->setLinkDelegate(nullptr);
}

void AbountUSViewController::viewDidLoad() {
  setBackgroundColor(looks::kBackground);
  setTitle(localizedText(texts::kAbout));
  const int w = width();
  // What the interface file laid out: the program's picture, the version
  // and the copyright line.
  auto* icon = new ui::ImageView(ui::Image::named("app_icon"), this);
  // Centred horizontally: on a screen 320 wide, the 80-point icon starts at x 120.
  icon->setFrame(QRect((w - 80) / 2, 60, 80, 80));
  versionLab_ = new ui::Label(QRect(0, 160, w, 22), this);
  versionLab_->setObjectName("versionLab");
  versionLab_->setTextAlignment(Qt::AlignCenter);
  versionLab_->setFont(ui::systemFont(15));
  versionLab_->setTextColor(looks::textColor());
  versionLab_->setText(localizedText(texts::kAboutVersion));
  copyrightLab_ = new ui::Label(QRect(10, 350, w - 20, 40), this);
  copyrightLab_->setObjectName("copyrightLab");
  copyrightLab_->setTextAlignment(Qt::AlignCenter);
  copyrightLab_->setNumberOfLines(0);
  copyrightLab_->setFont(ui::systemFont(12));
  copyrightLab_->setTextColor(QColor(0xaa, 0xaa, 0xaa));
  copyrightLab_->setText(localizedText(texts::kCopyright));
  installBackItem(this, [this] {
    // Without a navigation controller the back item does nothing.
    if (ui::NavigationController* navigation = navigationController()) navigation->popViewController(true);
  });

  messageLabel_ = new FaceLabel(QRect(21, 320, w - 42, 21), this);
  messageLabel_->setObjectName("messageLabel");
  messageLabel_->setTextColor(looks::textColor());
  messageLabel_->setTextAlignment(Qt::AlignHCenter);
  messageLabel_->setUpFaces();
  messageLabel_->setLinkDelegate(this);
  messageLabel_->setText(QString::fromUtf8(core::product::kMakerWebAddress));
  messageLabel_->setAccessibleName(messageLabel_->text());
  // As tall as its font needs (21 points cut the descenders), and a link the
  // keyboard and a screen reader reach.
  messageLabel_->setFrame(QRect(21, 320, w - 42, std::max(21, messageLabel_->sizeThatFits(QSize(w - 42, 0)).height())));
  ui::setAccessibleRole(messageLabel_, QAccessible::Link);
  messageLabel_->setFocusPolicy(Qt::TabFocus);
}

bool AbountUSViewController::opensLink(const QString& link, LinkType type, QUrl* url) {
  // Only web links open; the other link kinds are refused.
  if (type != LinkType::URL) return false;
  QUrl address(link.trimmed());
  // A written address without its scheme ("www.example.com") is a web page.
  if (address.scheme().isEmpty()) address = QUrl(QStringLiteral("http://") + link.trimmed());
  const QString scheme = address.scheme().toLower();
  if (!address.isValid() || address.host().isEmpty() || (scheme != "http" && scheme != "https")) return false;
  // `url` may be null when only the answer is wanted.
  if (url) *url = address;
  return true;
}

void AbountUSViewController::faceLabelDidSelectLink(FaceLabel&, const QString& link, LinkType type) {
  QUrl url;
  if (opensLink(link, type, &url)) ui::openLink(url);
}

}  // namespace screens
