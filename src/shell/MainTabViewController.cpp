#include "shell/MainTabViewController.h"

#include <atomic>
#include <charconv>

#include "core/NotificationNames.h"
#include "core/UserTexts.h"
#include "data/UnreadRecount.h"
#include "platform/LocalizedStrings.h"
#include "shell/QZTabBarItem.h"
#include "shell/RootScreen.h"
#include "shell/SlideMenuViewController.h"
#include "ui/ColorWithHexString.h"
#include "ui/Device.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/SlidingContainer.h"
#include "ui/TabBar.h"

namespace shell {

namespace {
std::atomic<int> gLive{0};

struct TabSpec {
  const char* screen;
  const char* image;
  const char* highlight;
  const char* caption;
};
constexpr TabSpec kTabs[] = {
    {screen_names::kChatHistory, "tab_message", "tab_message_press", core::texts::kTabMessages},
    {screen_names::kEnterpriseContacts, "tab_contact", "tab_contact_press", core::texts::kTabContacts},
    {screen_names::kDocuments, "tab_doc", "tab_doc_press", core::texts::kTabDocuments},
    {screen_names::kPersonCenter, "tab_setting", "tab_setting_press", core::texts::kTabSettings},
};
constexpr const char* kBarBackground = "new_nav_bot7.png";

QString localizedText(const char* key) { return QString::fromStdString(platform::localized(key)); }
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

MainTabViewController::MainTabViewController(Services services, QWidget* parent)
    : ui::TabBarController(parent), services_(std::move(services)) {
  ++gLive;
  setObjectName("MainTabViewController");
  // Full screen from the start, so the bar and its items have their sizes
  // when the tabs are built.
  setFrame(ui::Device::mainScreenBounds());
  // The tabs exist from the start: the composition root and the slide menu
  // reach them before the screen first shows.
  loadViewIfNeeded();
}

MainTabViewController::~MainTabViewController() {
  observers_.clear();
  messageListener_.reset();
  --gLive;
}

int MainTabViewController::liveCount() { return gLive.load(); }

void MainTabViewController::viewDidLoad() {
  ui::TabBarController::viewDidLoad();
  loadElements();
}

ui::NavigationController* MainTabViewController::makeNavigationController(const std::string& className) {
  ui::Screen* root = services_.makeScreen ? services_.makeScreen(className) : nullptr;
  if (!root) root = new RootScreen(QString::fromStdString(className));
  auto* navigation = new ui::NavigationController(root);
  navigation->navigationBar()->setBarTintColor(barColor());
  return navigation;
}

void MainTabViewController::loadElements() {
  std::vector<ui::Screen*> tabs;
  std::vector<QZTabBarItem*> items;
  for (const auto& tab : kTabs) {
    tabs.push_back(makeNavigationController(tab.screen));
    // The image names are localized texts; a missing key gives the key itself.
    items.push_back(new QZTabBarItem(localizedText(tab.image), localizedText(tab.highlight), localizedText(tab.caption)));
  }
  setViewControllers(tabs);
  ui::TabBarController::setSelectedIndex(0);
  setTabBarItems(items);
  if (isExistenceUnreadMessage() < 1)
    hideNewsDocAtIndex(0);
  else
    showNewsDocAtIndex(0);
}

void MainTabViewController::setTabBarItems(const std::vector<QZTabBarItem*>& items) {
  if (qzTabBar_) {
    ui::removeFromSuperview(qzTabBar_);
    qzTabBar_->deleteLater();
  }
  qzTabBar_ = new QZTabBar(tabBar()->bounds(), kBarBackground, this);
  ui::setAutoresizingMask(qzTabBar_, ui::FlexibleWidth | ui::FlexibleHeight);
  qzTabBar_->setClipsToBounds(true);
  qzTabBar_->reloadItems(items);
  ui::addSubview(tabBar(), qzTabBar_);
  qzTabBar_->show();
  qzTabBar_->selectItem(selectedIndex());
}

void MainTabViewController::layoutSubviews() {
  ui::TabBarController::layoutSubviews();
  if (qzTabBar_) {
    qzTabBar_->setFrame(tabBar()->bounds());
    qzTabBar_->refresh();
  }
}

QRect MainTabViewController::tabBarInRows(int row) {
  const double n = static_cast<double>(viewControllers().size());
  if (n == 0 || !qzTabBar_) return QRect();
  const int h = qzTabBar_->height();
  const double w = qzTabBar_->width() / n;
  // The outer items reach one point beyond the bar's edges.
  if (row == 0) return ui::makeRect(-1, 0, w + 1, h);
  return ui::makeRect(row * w, 0, row == static_cast<int>(n) - 1 ? w + 1 : w, h);
}

void MainTabViewController::didSelectRow(int row) { setSelectedIndex(row); }

void MainTabViewController::setSelectedIndex(int index) {
  ui::TabBarController::setSelectedIndex(index);
  if (qzTabBar_ && index == selectedIndex() && qzTabBar_->selectedItem() != qzTabBar_->itemAtRow(index))
    qzTabBar_->selectItem(index);
}

ui::NavigationController* MainTabViewController::navigationControllerAt(int index) const {
  const auto& tabs = viewControllers();
  if (index < 0 || index >= static_cast<int>(tabs.size())) return nullptr;
  return qobject_cast<ui::NavigationController*>(tabs[static_cast<std::size_t>(index)]);
}

std::int32_t MainTabViewController::isExistenceUnreadMessage() const {
  return services_.unreadMessageCount ? services_.unreadMessageCount() : 0;
}

std::int32_t MainTabViewController::unreadOfAnnouncement() const {
  return services_.announcements ? data::UnreadRecount::unreadOfAnnouncement(services_.announcements()) : 0;
}

std::int32_t MainTabViewController::recountedTotal() const {
  return data::UnreadRecount::total(isExistenceUnreadMessage(), unreadOfAnnouncement());
}

void MainTabViewController::showNewsDocAtIndex(int index) { showTotalAtIndex(index, recountedTotal()); }

void MainTabViewController::showTotalAtIndex(int index, std::int32_t total) {
  QZTabBarItem* item = qzTabBar_ ? qzTabBar_->itemAtRow(index) : nullptr;
  if (!item) return;
  item->redLabel()->setText(QString::number(total));
  item->setShowNewsDot(total != 0);
}

void MainTabViewController::hideNewsDocAtIndex(int index) {
  if (QZTabBarItem* item = qzTabBar_ ? qzTabBar_->itemAtRow(index) : nullptr) item->setShowNewsDot(false);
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
  // Each part counted once per notice.
  const std::int32_t announcements = unreadOfAnnouncement();
  if (data::UnreadRecount::total(n, announcements) != 0)
    showTotalAtIndex(0, data::UnreadRecount::total(isExistenceUnreadMessage(), announcements));
  else
    hideNewsDocAtIndex(0);
}

void MainTabViewController::reloadUnreadMessage() { showNewsDocAtIndex(0); }

bool MainTabViewController::receiveMessage(const data::Message&) {
  const std::int32_t total = recountedTotal();
  if (total < 1)
    hideNewsDocAtIndex(0);
  else
    showTotalAtIndex(0, total);
  return true;
}

void MainTabViewController::viewWillAppear(bool animated) {
  ui::TabBarController::viewWillAppear(animated);
  setBackgroundColor(QColor(250, 250, 250));
  if (ui::SlidingContainer* sliding = slidingViewController()) {
    // The shadow the main screen casts over the slide menu.
    sliding->setTopViewShadow(ui::colorWithHex("#333333", 1), 0.75, 7);
    if (!qobject_cast<SlideMenuViewController*>(sliding->underLeftViewController()) && services_.makeSlideMenu)
      sliding->setUnderLeftViewController(services_.makeSlideMenu());
  }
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

void MainTabViewController::viewWillDisappear(bool animated) {
  ui::TabBarController::viewWillDisappear(animated);
  observers_.clear();
}

}  // namespace shell
