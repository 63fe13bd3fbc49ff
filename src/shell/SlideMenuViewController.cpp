#include "shell/SlideMenuViewController.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <map>

#include "core/NotificationNames.h"
#include "data/ImageDecoder.h"
#include "data/QZUser.h"
#include "platform/LocalizedStrings.h"
#include "shell/MainTabViewController.h"
#include "shell/ScreenFactory.h"
#include "shell/SlidingRootController.h"

namespace shell {

namespace {
struct Row {
  const char* titleKey;
  const char* screen;
};
constexpr Row kRows[] = {
    {"Enterprise", screen_names::kEnterpriseContacts},
    {"Group", screen_names::kGroupContacts},
    {"Personal", screen_names::kMyContacts},
};

QPixmap rounded(const QPixmap& source, int size) {
  QPixmap out(size, size);
  out.fill(Qt::transparent);
  QPainter painter(&out);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  path.addEllipse(0, 0, size, size);
  painter.setClipPath(path);
  if (source.isNull())
    painter.fillRect(0, 0, size, size, QColor(120, 130, 140));
  else
    painter.drawPixmap(0, 0, source.scaled(size, size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));
  return out;
}
}  // namespace

SlideMenuViewController::SlideMenuViewController(Services services, MainTabViewController& main,
                                                 SlidingRootController& sliding, QWidget* parent)
    : QWidget(parent), services_(std::move(services)), main_(main), sliding_(sliding) {
  setObjectName("SlideMenuViewController");
  setAttribute(Qt::WA_StyledBackground, true);
  setStyleSheet("#SlideMenuViewController { background: rgb(38, 44, 52); }");
  sliding_.setAnchorRightRevealAmount(SlidingRootController::kDefaultReveal);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 30, 0, 0);
  layout->setSpacing(0);
  list_ = new QListWidget(this);
  list_->setFrameShape(QFrame::NoFrame);
  list_->setFixedWidth(SlidingRootController::kDefaultReveal);
  list_->setStyleSheet(
      "QListWidget { background: transparent; color: white; font-size: 17px; }"
      "QListWidget::item { height: 45px; padding-left: 49px; border-bottom: 1px solid rgb(84, 164, 232); }"
      "QListWidget::item:selected { background: rgb(28, 33, 40); color: white; }");
  for (const auto& row : kRows) list_->addItem(QString::fromStdString(platform::localized(row.titleKey)));
  // Three rows never scroll: the list is as tall as its rows and their lines.
  list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->setFixedHeight((kRowHeight + 1) * list_->count() + 2);
  list_->setCurrentRow(0);
  connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { didSelectRow(list_->row(item)); });
  layout->addWidget(list_);
  avatarView_ = new QLabel(this);
  avatarView_->setFixedSize(60, 60);
  nameLabel_ = new QLabel(this);
  nameLabel_->setFixedWidth(SlidingRootController::kDefaultReveal);
  nameLabel_->setAlignment(Qt::AlignCenter);
  nameLabel_->setStyleSheet("color: white; font-size: 17px; background: transparent;");
  auto* avatarRow = new QHBoxLayout;
  avatarRow->setContentsMargins(54, 10, 0, 5);
  avatarRow->addWidget(avatarView_);
  avatarRow->addStretch(1);
  layout->addLayout(avatarRow);
  layout->addWidget(nameLabel_);
  layout->addStretch(1);
  reloadFooter();
}

QString SlideMenuViewController::rowTitle(int row) const {
  auto* item = list_->item(row);
  return item ? item->text() : QString();
}

void SlideMenuViewController::didSelectRow(int row) {
  if (row >= 0 && row < static_cast<int>(std::size(kRows)))
    main_.replaceContactsViewControllerByClassName(kRows[row].screen);
  sliding_.resetTopView();
}

void SlideMenuViewController::reloadFooter() {
  avatarView_->setPixmap(rounded(services_.avatar ? services_.avatar() : QPixmap(), 60));
  nameLabel_->setText(QString::fromStdString(services_.userName ? services_.userName() : std::string()));
}

void SlideMenuViewController::updateUserAvatar(const platform::Notification& notification) {
  // Details replies carry the user records, the avatar cache the pictures.
  auto firstAccount = [&]() -> std::string {
    if (const auto* users = platform::objectAs<std::map<std::string, std::shared_ptr<data::QZUser>>>(notification))
      return users->empty() ? std::string() : users->begin()->first;
    if (const auto* pictures = platform::objectAs<std::map<std::string, data::ImageRef>>(notification))
      return pictures->empty() ? std::string() : pictures->begin()->first;
    return {};
  };
  if (firstAccount().empty()) return;
  reloadFooter();
}

void SlideMenuViewController::viewWillAppear() {
  if (services_.requestOwnDetails) services_.requestOwnDetails();
  avatarObserver_ = services_.notifications.observe(
      core::notifications::kDownloadAvatarNotification,
      [this](const platform::Notification& notification) { updateUserAvatar(notification); });
}

void SlideMenuViewController::viewWillDisappear() { avatarObserver_.reset(); }

void SlideMenuViewController::showEvent(QShowEvent* event) {
  viewWillAppear();
  QWidget::showEvent(event);
}

void SlideMenuViewController::hideEvent(QHideEvent* event) {
  viewWillDisappear();
  QWidget::hideEvent(event);
}

}  // namespace shell
