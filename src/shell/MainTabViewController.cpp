#include "shell/MainTabViewController.h"

#include <QLabel>
#include <atomic>
#include <charconv>

#include "core/NotificationNames.h"
#include "platform/LocalizedStrings.h"
#include "shell/SlidingRootController.h"
#include "shell/UnreadCounts.h"

namespace shell {

namespace {
std::atomic<int> gLive{0};

struct TabSpec {
  const char* screen;
  const char* image;
  const char* highlight;
  const char* title;
};
constexpr TabSpec kTabs[] = {
    {screen_names::kChatHistory, "tab_message", "tab_message_press", "Messages"},
    {screen_names::kEnterpriseContacts, "tab_contact", "tab_contact_press", "Contacts"},
    {screen_names::kDocuments, "tab_doc", "tab_doc_press", "Documents"},
    {screen_names::kPersonCenter, "tab_setting", "tab_setting_press", "Settings"},
};
}  // namespace

// The screen's part as a conversation-manager delegate.
class MainTabViewController::MessageListener : public data::ConversationManagerDelegate {
 public:
  explicit MessageListener(MainTabViewController& main) : main_(main) {}
  void receiveMessage(const std::shared_ptr<data::Message>& message) override {
    main_.receiveMessage(message ? *message : data::Message{});
  }

 private:
  MainTabViewController& main_;
};

MainTabViewController::MainTabViewController(Services services, SlidingRootController* sliding, QWidget* parent)
    : QWidget(parent), services_(std::move(services)), sliding_(sliding) {
  ++gLive;
  setObjectName("MainTabViewController");
  setAttribute(Qt::WA_StyledBackground, true);
  setStyleSheet("#MainTabViewController { background: rgb(250, 250, 250); }");
  tabs_ = new QStackedWidget(this);
  tabBar_ = new QZTabBar(this, this);
  loadElements();
}

MainTabViewController::~MainTabViewController() {
  observers_.clear();
  messageListener_.reset();
  --gLive;
}

int MainTabViewController::liveCount() { return gLive.load(); }

NavigationStack* MainTabViewController::makeStack(const std::string& className) {
  QWidget* root = services_.makeScreen ? services_.makeScreen(className) : nullptr;
  if (!root) {
    root = new QWidget;
    root->setWindowTitle(QString::fromStdString(className));
  }
  return new NavigationStack(root);
}

void MainTabViewController::loadElements() {
  std::vector<QZTabBarItem*> items;
  for (const auto& tab : kTabs) {
    auto* stack = makeStack(tab.screen);
    viewControllers_.push_back(stack);
    tabs_->addWidget(stack);
    // The image names are localized texts; a missing key gives the key itself.
    items.push_back(new QZTabBarItem(QString::fromStdString(platform::localized(tab.image)),
                                     QString::fromStdString(platform::localized(tab.highlight)),
                                     QString::fromStdString(platform::localized(tab.title))));
  }
  tabBar_->reloadItems(items);
  selectedIndex_ = 0;
  tabs_->setCurrentIndex(0);
  tabBar_->selectItem(0);
  if (isExistenceUnreadMessage() < 1)
    hideNewsDocAtIndex(0);
  else
    showNewsDocAtIndex(0);
  mContactsControllers_[screen_names::kEnterpriseContacts] = viewControllers_[1];
}

void MainTabViewController::resizeEvent(QResizeEvent*) {
  tabs_->setGeometry(0, 0, width(), height() - kTabBarHeight);
  tabBar_->setGeometry(0, height() - kTabBarHeight, width(), kTabBarHeight);
}

QRect MainTabViewController::tabBarInRows(int row) {
  const double n = static_cast<double>(viewControllers_.size());
  if (n == 0) return QRect();
  const int h = tabBar_->height();
  const double w = tabBar_->width() / n;
  // The outer items reach one point beyond the bar's edges.
  if (row == 0) return QRect(-1, 0, static_cast<int>(w + 1), h);
  const double width = row == static_cast<int>(n) - 1 ? w + 1 : w;
  return QRect(static_cast<int>(row * w), 0, static_cast<int>(width), h);
}

void MainTabViewController::didSelectRow(int row) { setSelectedIndex(row); }

void MainTabViewController::setSelectedIndex(int index) {
  if (index < 0 || index >= static_cast<int>(viewControllers_.size()) || index == selectedIndex_) return;
  selectedIndex_ = index;
  tabs_->setCurrentIndex(index);
  if (tabBar_->selectedItem() != tabBar_->itemAtRow(index)) tabBar_->selectItem(index);
}

NavigationStack* MainTabViewController::viewControllerAt(int index) const {
  if (index < 0 || index >= static_cast<int>(viewControllers_.size())) return nullptr;
  return viewControllers_[static_cast<std::size_t>(index)];
}

void MainTabViewController::replaceContactsViewControllerByClassName(const std::string& className) {
  auto found = mContactsControllers_.find(className);
  NavigationStack* stack = nullptr;
  if (found == mContactsControllers_.end()) {
    stack = makeStack(className);
    mContactsControllers_[className] = stack;
  } else {
    stack = found->second;
  }
  if (viewControllers_[1] == stack) return;
  // Cached stacks stay owned by this screen while out of the tab.
  const bool shown = tabs_->currentIndex() == 1;
  QWidget* old = viewControllers_[1];
  tabs_->removeWidget(old);
  old->setParent(this);
  old->hide();
  tabs_->insertWidget(1, stack);
  viewControllers_[1] = stack;
  tabs_->setCurrentIndex(shown ? 1 : selectedIndex_);
  tabBar_->refresh();
}

std::int32_t MainTabViewController::isExistenceUnreadMessage() const {
  return services_.conversations ? unreadMessageCount(services_.conversations()) : 0;
}

std::int32_t MainTabViewController::unreadOfAnnouncement() const {
  return services_.announcements ? unreadAnnouncementCount(services_.announcements()) : 0;
}

void MainTabViewController::showNewsDocAtIndex(int index) {
  QZTabBarItem* item = tabBar_->itemAtRow(index);
  if (!item) return;
  const std::int64_t total =
      static_cast<std::int64_t>(isExistenceUnreadMessage()) + static_cast<std::int64_t>(unreadOfAnnouncement());
  item->redLabel()->setText(QString::fromStdString(badgeText(total)));
  // A total at or below zero shows nothing rather than a negative count.
  item->setShowNewsDot(total > 0);
}

void MainTabViewController::hideNewsDocAtIndex(int index) {
  if (QZTabBarItem* item = tabBar_->itemAtRow(index)) item->setShowNewsDot(false);
}

void MainTabViewController::unreadMsgCount(const platform::Notification& notification) {
  std::int64_t n = 0;
  if (const auto* text = platform::objectAs<std::string>(notification)) {
    // The integer value of the text: leading digits, 0 when there are none.
    const char* begin = text->data();
    const char* end = begin + text->size();
    while (begin != end && *begin == ' ') ++begin;
    if (begin != end && *begin == '+') ++begin;
    std::from_chars(begin, end, n);
  }
  if (n + unreadOfAnnouncement() != 0)
    showNewsDocAtIndex(0);
  else
    hideNewsDocAtIndex(0);
}

void MainTabViewController::reloadUnreadMessage() { showNewsDocAtIndex(0); }

bool MainTabViewController::receiveMessage(const data::Message&) {
  if (static_cast<std::int64_t>(isExistenceUnreadMessage()) + unreadOfAnnouncement() < 1)
    hideNewsDocAtIndex(0);
  else
    showNewsDocAtIndex(0);
  return true;
}

void MainTabViewController::viewWillAppear() {
  if (sliding_ && services_.makeSlideMenu && !sliding_->hasSlideMenu())
    sliding_->setUnderLeftViewController(services_.makeSlideMenu(*this), true);
  // Once: the registration stays while a modal screen covers this one.
  if (!messageListener_ && services_.registerConvDelegate) {
    messageListener_ = std::make_shared<MessageListener>(*this);
    services_.registerConvDelegate(messageListener_);
  }
  if (!observers_.empty()) return;
  namespace n = core::notifications;
  auto& center = services_.notifications;
  observers_.push_back(center.observe(n::kUNREADMESSAGE,
                                      [this](const platform::Notification& note) { unreadMsgCount(note); }));
  observers_.push_back(
      center.observe(n::kRefreshAnnoucementListCtrl, [this](const platform::Notification&) { reloadUnreadMessage(); }));
  observers_.push_back(
      center.observe(n::kGetAllUnreadMessageCount, [this](const platform::Notification&) { reloadUnreadMessage(); }));
}

void MainTabViewController::viewWillDisappear() { observers_.clear(); }

void MainTabViewController::showEvent(QShowEvent* event) {
  viewWillAppear();
  QWidget::showEvent(event);
}

void MainTabViewController::hideEvent(QHideEvent* event) {
  viewWillDisappear();
  QWidget::hideEvent(event);
}

}  // namespace shell
