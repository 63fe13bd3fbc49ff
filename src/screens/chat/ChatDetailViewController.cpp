/*
 * Shows one conversation: a table of message rows fed by ChatDetailModel, an input bar at the
 * foot, a navigation bar with Back and a card button, and the call views the call service asks
 * for. The constructor links the model to this screen with setView. From then on the model calls
 * back into it (reloadAllRows, insertRows, scrollToLastRow, the alerts), while the table reads
 * counts, cells and heights from the model's message array. Row taps go through ChatRowActions,
 * which reports back through the picture, reload and voice-playing hooks. A ChatGroupWatcher turns
 * group notices into removal, readmission and title changes. Steps that change the table's size
 * check restsAtEnd first, so a reader at the chat's end stays there.
 */
#include "screens/chat/ChatDetailViewController.h"

#include <QPainter>
#include <algorithm>

#include "core/AppDelegate.h"
#include "core/UserTexts.h"
#include "data/ArchiveManager.h"
#include "data/ConversationManager.h"
#include "data/MyUserManager.h"
#include "platform/LocalizedStrings.h"
#include "screens/chat/ChatPictureViewer.h"
#include "screens/chat/ChatPreparedSends.h"
#include "screens/looks/LocalizedText.h"
#include "screens/messages/rows/MixPieces.h"
#include "screens/calls/CallScreenPlacement.h"
#include "screens/chat/CameraPictureViewController.h"
#include "screens/contacts/EnterpriseContactsViewController.h"
#include "screens/groups/ScreensOfGroup.h"
#include "screens/files/FileOpenings.h"
#include "screens/files/FilePreview.h"
#include "screens/messages/rows/SoundMessageCell.h"
#include "screens/messages/rows/TextPart.h"
#include "screens/messages/rows/MessageRowMedia.h"
#include "shell/MP_ImageBrowser.h"
#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/Animations.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/CustomBarViews.h"
#include "ui/Delays.h"
#include "ui/Device.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/ProgressNotice.h"
#include "ui/TableViewCell.h"
#include "ui/WebViewController.h"

namespace screens {

namespace {

// The paging spinner: grey spokes turning while older messages load.
class PagingSpinner : public ui::View {
 public:
  // Tags itself so the header's spinner can be found by kPagingSpinnerTag, and starts turning at
  // once.
  explicit PagingSpinner(QWidget* parent) : ui::View(parent) {
    setTag(ChatDetailViewController::kPagingSpinnerTag);
    turn();
  }

 protected:
  // Twelve short spokes drawn 30 degrees apart around the centre. Spoke i gets alpha 0.2 + 0.8 *
  // ((i + step_) % 12) / 11, so one spoke is opaque and the rest fade to 0.2. With step_ 3, spoke
  // 8 gives 11/11 = 1.0 and spoke 9 gives 0, so 0.2.
  void paintEvent(QPaintEvent* event) override {
    ui::View::paintEvent(event);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(width() / 2.0, height() / 2.0);
    for (int i = 0; i < 12; ++i) {
      QColor c(120, 120, 120);
      c.setAlphaF(0.2 + 0.8 * ((i + step_) % 12) / 11.0);
      p.setPen(QPen(c, 2, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(0, 5), QPointF(0, 9));
      p.rotate(30);
    }
  }

 private:
  // Each call moves the bright spoke one place, redraws, and schedules the next call 0.1 s later,
  // so a full turn takes 1.2 s.
  void turn() {
    step_ = (step_ + 1) % 12;
    update();
    ui::after(this, 0.1, [this] { turn(); });
  }
  // Stays in 0..11 through the modulo in turn().
  int step_ = 0;
};

}  // namespace

// Each member here reads one built before it: rowTaps_ and rowSetup_ use *model_, and rowHeights_
// uses rowSetup_.media. rowRefreshes_ hands its arrivals to refreshRows on the services' loop.
ChatDetailViewController::ChatDetailViewController(ChatServices services, ChatDestination destination,
                                                   QWidget* parent)
    : ui::Screen(parent),
      model_(std::make_unique<ChatDetailModel>(std::move(services), std::move(destination))),
      rowTaps_(*model_),
      rowSetup_(chatRowSetup(*model_, rowTaps_)),
      rowHeights_(rowSetup_.media),
      rowRefreshes_(model_->services().loop, [this](const ChatRowRefreshes::Arrivals& a) { refreshRows(a); }) {
  setObjectName("ChatDetailViewController");
  setHidesBottomBarWhenPushed(true);
  // Cells and height measurement share one cache of mixed-text sizes, so a measured height matches
  // the cell later built.
  rowSetup_.mixTextSizes = &rowHeights_.mixTextSizes();
  // From here on the model may call back into this screen; the destructor undoes this link.
  model_->setView(this);
  rowActions_ = std::make_unique<ChatRowActions>(model_->services(), static_cast<ChatRowActionsScreen&>(*this));
  // The taps read the current message rows on demand. Being online counts as false when there is
  // no app delegate.
  installRowActionTaps(rowSetup_, *rowActions_, [this] { return shownMessages(); }, [] {
    const auto* app = core::AppDelegate::shared();
    return app && app->isOnline();
  });
  // Read before the view loads; viewDidLoad reads it again after the model has loaded.
  ishiddenToolBar_ = model_->ishiddenToolBar();
  // The handlers capture this, so the destructor releases the watcher first. The last argument
  // tells the watcher whether the chat is a group's.
  groupWatcher_ = std::make_unique<ChatGroupWatcher>(
      model_->services().notifications, model_->destination().destinationID,
      ChatGroupWatcher::Handlers{[this] { showRemoval(); }, [this] { showReadmission(); },
                                 [this](const std::string& name) { setTitle(name); }},
      model_->destination().isGroup());
  setTitle(model_->conversationTitle());
  // Marks the chat as belonging to its group, as the camera and short-video screens are marked
  // below.
  if (model_->destination().isGroup()) markAsChatOfGroup(*this, model_->destination().destinationID);
  // The group's notices reach the chat under other screens too.
  groupWatcher_->start();
  // Before the screen itself shows.
  if (model_->membership() == ChatDetailModel::Membership::NotMember) {
    // Set before the alert so a later removal notice from the watcher does not alert a second
    // time.
    removalShown_ = true;
    alertMembershipLost();
  }
}

// The watcher and row actions go first, so their handlers, which capture this, cannot run during
// the rest of the teardown.
ChatDetailViewController::~ChatDetailViewController() {
  groupWatcher_.reset();
  rowActions_.reset();
  // A call placed here ends with the screen: the peer hears it, capture stops.
  if (model_->callRunning()) model_->hangUp();
  dismissCallScreen();
  // Only when a call service is present; this screen had registered as both call participants.
  if (model_->services().calls) model_->services().calls->resign(this, this);
  // Unlinks the model, so it no longer calls into a screen that is going away.
  model_->setView(nullptr);
  if (tableView_) {
    // The table stops asking this screen for rows and events.
    tableView_->setDataSource(nullptr);
    tableView_->setTableDelegate(nullptr);
  }
}

// ---- Life cycle

void ChatDetailViewController::viewDidLoad() {
  // The table exists before the model's viewDidLoad, since the model may then call reloadAllRows
  // or insertRows, which need tableView_.
  setBackgroundColor(QColor(250, 250, 250));
  tableView_ = new ui::TableView(ui::TableViewStyle::Plain, this);
  tableView_->setObjectName("ChatTable");
  tableView_->setSeparatorStyle(ui::CellSeparatorStyle::None);
  tableView_->setBackgroundColor(QColor(250, 250, 250));
  tableView_->setDataSource(this);
  tableView_->setTableDelegate(this);
  tableView_->show();
  model_->viewDidLoad();
  // The model's load may change whether input is allowed, so the toolbar is built only after
  // reading it again.
  ishiddenToolBar_ = model_->ishiddenToolBar();
  if (!ishiddenToolBar_) setupToolBar();
  setupNavBar();
  // Runs last, so the table and the toolbar, if any, get their frames together.
  layoutSubviews();
}

void ChatDetailViewController::setupToolBar() {
  // Starts at the screen's foot, kToolBarHeight high. This screen serves as both of the area's
  // delegates.
  mChatToolView_ = makeChatInputArea(QRect(0, height() - kToolBarHeight, width(), kToolBarHeight), this);
  mChatToolView_->setDelegate(this);
  mChatToolView_->setMyDelegate(this);
  // Call items show only when the model offers calls for this chat.
  mChatToolView_->setCallItemsEnabled(model_->callsOffered());
  mChatToolView_->reloadToolView();
  mChatToolView_->show();
}

// Switches the bar items and the table together; a missing bar item is skipped.
void ChatDetailViewController::setOtherOperationsEnabled(bool enabled) {
  // The bar's Back and card buttons are this screen's own bar views.
  for (ui::BarButtonItem* item : {ui::leftNavBarItem(this), ui::rightNavBarItem(this)})
    if (item) item->setEnabled(enabled);
  if (tableView_) tableView_->setUserInteractionEnabled(enabled);
}

void ChatDetailViewController::layoutSubviews() {
  // Read before the base layout and the new frames change the table's size; afterwards the offset
  // would be compared against the new maximum.
  const bool atEnd = restsAtEnd();
  ui::Screen::layoutSubviews();
  // The table leaves kToolBarHeight at the bottom, whether or not a toolbar exists.
  if (tableView_) tableView_->setFrame(QRect(0, 0, width(), height() - kToolBarHeight));
  if (mChatToolView_)
    mChatToolView_->setFrame(QRect(0, height() - static_cast<int>(showHeight_), width(), mChatToolView_->height()));
  // The screen grows once pushed (the tab bar goes) and with the window.
  if (atEnd) scrollToLastRow(false);
}

bool ChatDetailViewController::restsAtEnd() const {
  if (!tableView_) return false;
  if (scrollingToEnd_ && tableView_->isScrollingAnimated()) return true;
  return tableView_->contentOffset().y() >= tableView_->maximumOffset().y() - 0.5;
}

void ChatDetailViewController::viewWillAppear(bool animated) {
  ui::Screen::viewWillAppear(animated);
  // The input drops focus each time the chat comes into view.
  if (mChatToolView_) mChatToolView_->resignInput();
  model_->viewWillAppear();
}

void ChatDetailViewController::viewDidAppear(bool animated) {
  ui::Screen::viewDidAppear(animated);
  // A removal that happened while the chat was covered alerts now, once.
  showPendingRemovalAlert();
}

void ChatDetailViewController::viewWillDisappear(bool animated) {
  ui::Screen::viewWillDisappear(animated);
  // Any progress or error notice goes with the screen.
  ui::ProgressNotice::dismiss();
  model_->viewWillDisappear();
}

// ---- Table

int ChatDetailViewController::numberOfRowsInSection(ui::TableView&, int) {
  // One section, one table row per entry of the model's message array, message or not.
  return static_cast<int>(model_->messageArray().size());
}

ui::TableViewCell* ChatDetailViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                  const ui::IndexPath& indexPath) {
  // Only message rows report that they will show, and only they are counted in builtMessageRows_;
  // other rows are built directly.
  const auto& row = model_->messageArray().rows().at(static_cast<std::size_t>(indexPath.row));
  // Built for display (not when measured): a row may start its file's download.
  if (const auto* message = std::get_if<std::shared_ptr<data::Message>>(&row)) {
    const auto* app = core::AppDelegate::shared();
    rowActions_->rowWillShow(*message, app && app->isOnline());
    ++builtMessageRows_;
  }
  ui::TableViewCell* cell = makeChatRowCell(table, row, rowSetup_);
  // A voice row built while its message plays starts animating, and one whose message is not
  // playing stops.
  if (auto* voice = qobject_cast<SoundMessageCell*>(cell)) showVoicePlaying(*voice);
  return cell;
}

QString ChatDetailViewController::identityOfRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
  // A negative row has an empty identity.
  if (indexPath.row < 0) return {};
  return QString::fromStdString(model_->messageArray().identityOfRow(static_cast<std::size_t>(indexPath.row)));
}

double ChatDetailViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
  const auto& row = model_->messageArray().rows().at(static_cast<std::size_t>(indexPath.row));
  // Measured with the same setup and size cache as the cells, so heights and cells agree.
  return chatRowHeight(row, rowSetup_, rowHeights_);
}

void ChatDetailViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
  // Only the vertical offset reaches the model.
  model_->scrollViewDidScroll(scrollView.contentOffset().y());
}

void ChatDetailViewController::scrollViewWillBeginDragging(ui::ScrollView&) {
  // Starting a drag drops the input's focus.
  if (mChatToolView_) mChatToolView_->resignInput();
}

// Ends restsAtEnd's "still heading to the end" case once the animation finishes.
void ChatDetailViewController::scrollViewDidEndScrollingAnimation(ui::ScrollView&) { scrollingToEnd_ = false; }

// ---- ChatDetailView

void ChatDetailViewController::reloadAllRows() {
  if (tableView_) tableView_->reloadData();
}

void ChatDetailViewController::insertRows(std::size_t first, std::size_t count) {
  // Nothing happens without a table or for zero rows. With first 5 and count 3, rows 5, 6 and 7 of
  // section 0 are inserted.
  if (!tableView_ || count == 0) return;
  std::vector<ui::IndexPath> paths;
  for (std::size_t i = 0; i < count; ++i) paths.push_back({0, static_cast<int>(first + i)});
  tableView_->insertRowsAtIndexPaths(paths);
}

void ChatDetailViewController::reloadRow(std::size_t index) {
  if (tableView_) tableView_->reloadRowsAtIndexPaths({{0, static_cast<int>(index)}});
}

void ChatDetailViewController::scrollToLastRow(bool animated) {
  const std::size_t count = model_->messageArray().size();
  if (!tableView_ || count == 0) return;
  // The last row's bottom aligns with the table's visible bottom.
  tableView_->scrollToRowAtIndexPath({0, static_cast<int>(count - 1)}, ui::TableViewScrollPosition::Bottom,
                                     animated);
  // Set only when the table actually animates, so a jump without animation leaves the flag false.
  scrollingToEnd_ = tableView_->isScrollingAnimated();
}

void ChatDetailViewController::scrollRowToTop(std::size_t index) {
  if (tableView_)
    tableView_->scrollToRowAtIndexPath({0, static_cast<int>(index)}, ui::TableViewScrollPosition::Top, false);
}

void ChatDetailViewController::setPagingSpinnerShown(bool shown) {
  if (!tableView_) return;
  // Hiding removes the header view altogether.
  if (!shown) {
    tableView_->setTableHeaderView(nullptr);
    return;
  }
  // Each call that shows the spinner builds a new 30-pixel header, with a 20 by 20 spinner centred
  // horizontally and 5 pixels from its top.
  auto* header = new ui::View;
  header->resize(width(), 30);
  auto* spinner = new PagingSpinner(header);
  spinner->setFrame(QRect(width() / 2 - 10, 5, 20, 20));
  tableView_->setTableHeaderView(header);
}

// A temporary group's name joins its members' names: the title shows its part.
void ChatDetailViewController::setTitle(const std::string& title) { ui::Screen::setTitle(shownNameOf(title)); }

void ChatDetailViewController::alertMembershipLost() {
  // A single Confirm button. Shown in the window when there is one; from the constructor there may
  // be none yet.
  auto* alert = new ui::AlertView(localizedText(core::texts::kAlert), localizedText(core::texts::kKickedOutOfGroup),
                                  nullptr, localizedText(core::texts::kConfirm));
  if (window()) alert->show(window());
  else alert->show();
}

void ChatDetailViewController::membershipLost() { showRemoval(); }

void ChatDetailViewController::showResendAlert() {
  auto* alert = new ui::AlertView(localizedText(core::texts::kAlert), localizedText(core::texts::kWhetherToResend),
                                  nullptr, localizedText(core::texts::kConfirm),
                                  {localizedText(core::texts::kCancle)});
  // "Confirm" resends: Escape and Return keep the message as it is.
  alert->setSafeButtonIndex(1);
  // The button index goes to the model unchanged.
  alert->onClicked = [this](ui::AlertView&, int index) { model_->resendAlertClicked(index); };
  // Its button acts on this screen only while it lives.
  alert->setOwner(this);
  alert->show(window());
}

void ChatDetailViewController::showErrorNotice(const std::string& text) {
  // The error notice stays up for one second.
  ui::ProgressNotice::showError(QString::fromStdString(text), 1.0, this);
}

void ChatDetailViewController::showAlert(const std::string& title, const std::string& message,
                                         const std::string& button) {
  auto* alert = new ui::AlertView(QString::fromStdString(title), QString::fromStdString(message), nullptr,
                                  QString::fromStdString(button));
  alert->show(window());
}

void ChatDetailViewController::showEmailSheet(const std::string& title) {
  auto* sheet = new ui::ActionSheet(QString::fromStdString(title), nullptr, localizedText(core::texts::kCancle),
                                    QString(),
                                    {localizedText(core::texts::kSendEmail), localizedText(core::texts::kCopy)});
  // The title is copied into the handler. Cancel does nothing; the other buttons are counted from
  // 0, so Send Email gives 0 and Copy gives 1.
  sheet->onClicked = [this, title](ui::ActionSheet& s, int index) {
    if (index == s.cancelButtonIndex()) return;
    model_->emailSheetClicked(title, index - s.firstOtherButtonIndex());
  };
  sheet->setOwner(this);
  sheet->showInView(this);
}

// ---- Navigation bar and group events

namespace {

// A bar button of the size of its picture, named for those who cannot see it.
ui::BarButtonItem* pictureBarItem(const char* imageName, const char* caption, std::function<void()> action) {
  // The button takes the picture's own size, and its tap runs the action.
  auto* button = new ui::Button(ui::ButtonType::Custom);
  const ui::Image picture = ui::Image::named(imageName);
  button->setBackgroundImage(picture);
  button->setFrame(QRect(QPoint(0, 0), picture.size().toSize()));
  button->setAccessibleName(localizedText(caption));
  button->addTarget(ui::TouchUpInside, [action = std::move(action)](ui::Control*) { action(); });
  return new ui::BarButtonItem(button);
}

}  // namespace

void ChatDetailViewController::setupNavBar() {
  // The system Back button is hidden, so the picture button below is the only way back from the
  // bar.
  navigationItem()->setHidesBackButton(true);
  backItem_ = pictureBarItem("new_nav_back", core::texts::kBack, [this] { naviBack(); });
  ui::setLeftNavBarItem(this, backItem_);
  setCardButton(chatCardButtonFor(model_->destination().conversationType, ishiddenToolBar_));
}

// Card and GroupSettings both open through actionCardBtnPressed, which chooses by the destination,
// not by the button.
void ChatDetailViewController::setCardButton(ChatCardButton button) {
  switch (button) {
    case ChatCardButton::Card:
      cardItem_ = pictureBarItem("new_nav_card", core::texts::kContactDetails, [this] { actionCardBtnPressed(); });
      break;
    case ChatCardButton::GroupSettings:
      cardItem_ = pictureBarItem("new_GroupSetting", core::texts::kGroupSettings, [this] { actionCardBtnPressed(); });
      break;
    case ChatCardButton::None:
      // Once gone (the own account left the group) it does not come back.
      if (!cardItem_) return;
      // Clearing the item removes the right bar button.
      cardItem_ = nullptr;
      break;
  }
  ui::setRightNavBarItem(this, cardItem_);
}

// Single chats open the user's details; group chats open settings only while input is shown.
// Either needs its opening function set, and anything else does nothing.
void ChatDetailViewController::actionCardBtnPressed() {
  const ChatDestination& destination = model_->destination();
  const ChatOpenings& openings = model_->services().openings;
  if (destination.isSingle() && openings.userDetails) {
    openings.userDetails(*this, destination.destinationID, destination.destinationName, shownConversation());
  } else if (destination.isGroup() && !ishiddenToolBar_ && openings.groupSettings) {
    openings.groupSettings(*this, destination.group, destination.destinationID, destination.destinationName);
  }
}

ChatRecordSubject ChatDetailViewController::shownConversation() const {
  const ChatDestination& destination = model_->destination();
  return {destination.destinationID, destination.conversationType, destination.destinationName,
          destination.issearchChat, destination.group};
}

// Returns true only when an open board of the input area was closed, so Escape closes that before
// anything else.
bool ChatDetailViewController::closeOpenPartOnEscape() {
  return mChatToolView_ && !ishiddenToolBar_ && mChatToolView_->closeOpenBoard();
}

// A chat that lost its input (the own account left the group) holds nothing to send.
bool ChatDetailViewController::leavingLosesEdit() const {
  return mChatToolView_ && !ishiddenToolBar_ && mChatToolView_->holdsText();
}

void ChatDetailViewController::naviBack() {
  // A typed message is the person's: Back asks before it goes (Escape keeps it).
  if (!leavingLosesEdit()) return goBack();
  // Cancel is button 0 and Confirm button 1.
  auto* alert = new ui::AlertView(localizedText(core::texts::kAlert), localizedText(core::texts::kTypedMessageNotSent),
                                  nullptr, localizedText(core::texts::kCancle), {localizedText(core::texts::kConfirm)});
  // Return and Escape keep the chat and its text.
  alert->setSafeButtonIndex(0);
  // The QPointer makes a click that comes after the chat is gone do nothing. Only Confirm leaves.
  alert->onClicked = [chat = QPointer<ChatDetailViewController>(this)](ui::AlertView&, int index) {
    if (chat && index == 1) chat->goBack();
  };
  alert->setOwner(this);
  alert->show(window());
}

// Describes the navigation stack (size, whether its root is the conversation list, whether a
// picking contacts screen lies just below) and lets chatBackActionFor choose between popping one
// screen and popping to the root.
void ChatDetailViewController::goBack() {
  ui::NavigationController* navigation = navigationController();
  if (!navigation) return;
  const auto& stack = navigation->viewControllers();
  ChatStack seen;
  seen.count = stack.size();
  seen.rootIsConversationList = !stack.empty() && stack.front()->objectName() == "ChatHistoryViewController";
  // The screen below is checked only when this chat is the top of the stack.
  if (stack.size() >= 2 && stack.back() == this) {
    const auto* below = qobject_cast<EnterpriseContactsViewController*>(stack[stack.size() - 2]);
    seen.belowIsContactsPicker = below && below->pickState();
  }
  switch (chatBackActionFor(model_->destination(), seen)) {
    case ChatBackAction::PopToRoot: navigation->popToRootViewController(true); break;
    case ChatBackAction::PopOne: navigation->popViewController(true); break;
  }
}

// Every removal hides input and the card button. The alert and closing of group screens happen
// once, until showReadmission resets removalShown_.
void ChatDetailViewController::showRemoval() {
  ishiddenToolBar_ = true;
  if (mChatToolView_) mChatToolView_->hide();
  setCardButton(ChatCardButton::None);
  if (removalShown_) return;
  removalShown_ = true;
  // The group's settings and member lists over the chat go with the
  // membership; when another screen stays over the chat, the alert shows
  // there now and not again when the chat comes back.
  bool alerted = false;
  if (ui::NavigationController* navigation = navigationController())
    alerted = closeScreensOfGroup(*navigation, model_->destination().destinationID);
  removalAlertPending_ = !alerted;
  // A chat not in view alerts later, from viewDidAppear.
  if (appearance() == Appearance::Appeared) showPendingRemovalAlert();
}

void ChatDetailViewController::showPendingRemovalAlert() {
  if (!removalAlertPending_) return;
  removalAlertPending_ = false;
  alertMembershipLost();
}

// Resetting both flags lets a later removal alert again. The toolbar is built here when the chat
// opened without one, and the layout then places it.
void ChatDetailViewController::showReadmission() {
  removalShown_ = false;
  removalAlertPending_ = false;
  ishiddenToolBar_ = false;
  if (!mChatToolView_) setupToolBar();
  mChatToolView_->show();
  layoutSubviews();
}

// ---- Row actions

std::vector<MessageObject> ChatDetailViewController::shownMessages() const {
  // Only message rows, in table order; other rows are left out.
  std::vector<MessageObject> messages;
  for (const auto& row : model_->messageArray().rows())
    if (const auto* message = std::get_if<std::shared_ptr<data::Message>>(&row)) messages.push_back(*message);
  return messages;
}

// Every message row whose media the arrivals change is collected and reloaded in one batch; with
// none, the table is untouched.
void ChatDetailViewController::refreshRows(const ChatRowRefreshes::Arrivals& arrivals) {
  if (!tableView_) return;
  const auto& rows = model_->messageArray().rows();
  std::vector<ui::IndexPath> shown;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto* message = std::get_if<std::shared_ptr<data::Message>>(&rows[i]);
    if (message && *message && arrivals.changeRowOf(**message, rowSetup_.media))
      shown.push_back({0, static_cast<int>(i)});
  }
  if (shown.empty()) return;
  // Whoever reads at the chat's end stays there as its rows grow; anywhere
  // else the rows in view stay where they are (the table keeps them).
  const bool atEnd = restsAtEnd();
  tableView_->reloadRowsAtIndexPaths(shown);
  if (atEnd) scrollToLastRow(false);
}

void ChatDetailViewController::downloadStoppedTooLarge(const std::string& guid) {
  // A download stopped for size marks the attachment as failed in the model.
  model_->setAttachmentStatus(guid, data::MsgStatusFailed);
}

void ChatDetailViewController::reloadRowOfMessage(const MessageObject& message) {
  // Messages without an ID, or not in the array, reload nothing.
  if (!message || !message->messageID) return;
  if (auto index = model_->messageArray().indexOfMessageID(*message->messageID)) reloadRow(*index);
}

void ChatDetailViewController::downloadStarted(const MessageObject& message) {
  // The manager records the end of the download for the message (status
  // and store), also while another screen covers the chat.
  data::ConversationManager::sharedManager().willDownloadAttachment(message);
}

void ChatDetailViewController::showPictures(const std::vector<ui::Image>& pictures, int index) {
  if (pictures.empty()) return;
  // An index out of range is pulled to the nearest picture: with 3 pictures, 7 becomes 2 and -1
  // becomes 0.
  index = std::clamp(index, 0, static_cast<int>(pictures.size()) - 1);
  auto* browser = new shell::MP_ImageBrowser(ui::Device::mainScreenBounds(), pictures);
  browser->setObjectName("ChatImageBrowser");
  browser->setSelectedIndex(index);
  browser->show();
}

void ChatDetailViewController::showPictureFiles(const std::vector<std::filesystem::path>& files, int index) {
  // Calls the free function of the screens namespace, not this member.
  screens::showPictureFiles(ui::Device::mainScreenBounds(), files, index);
}

void ChatDetailViewController::showHtml(const std::string& html) {
  ui::WebViewController::push(*this, QString::fromStdString(html));
}

// Previews the text as a titled item; the text maker is moved into it.
void ChatDetailViewController::showWholeText(WholeTextMaker text) {
  BasicPreviewItem item;
  item.previewItemTitle = localizedText(core::texts::kTextMessage);
  item.text = std::move(text);
  FilePreview::current().preview(*this, item);
}

bool ChatDetailViewController::isRecordingSound() const {
  return mChatToolView_ && mChatToolView_->isRecordingSound();
}

void ChatDetailViewController::voicePlaying(const MessageObject& message) {
  // A null message clears the playing ID. Every visible voice row is then rechecked, so the one
  // that played before stops.
  playingVoiceID_ = message ? message->messageID : std::nullopt;
  if (!tableView_) return;
  for (ui::TableViewCell* cell : tableView_->visibleCells())
    if (auto* voice = qobject_cast<SoundMessageCell*>(cell)) showVoicePlaying(*voice);
}

void ChatDetailViewController::showVoicePlaying(SoundMessageCell& row) const {
  const MessageObject& shown = row.object();
  // Compares the optional IDs, so a message with no ID never counts as playing.
  const bool playing = shown && playingVoiceID_ && shown->messageID == playingVoiceID_;
  if (playing && !row.isAnimating()) row.startAnimation();
  else if (!playing && row.isAnimating()) row.stopAnimation();
}

// ---- Input area

void ChatDetailViewController::chatToolViewWillChangeShowHeight(ChatInputArea& area, double height, double duration) {
  // The bar moves by its visible height over the screen's bottom, read at
  // each step: the screen may still grow (the tab bar goes when it is pushed).
  const double from = this->height() - area.y();
  showHeight_ = height;
  // Progress runs from 0 to 1: going from 44 to 260, the bar at progress 0.5 shows 152 pixels,
  // measured from the screen's current height.
  ui::animate(&area, duration, [this, &area, from, height](double progress) {
    const double shown = from + (height - from) * progress;
    area.setFrame(QRect(area.x(), this->height() - static_cast<int>(shown), area.width(), area.height()));
  });
  // The bar and its boards cover the table's foot: the inset keeps its last
  // row in view above them. Whoever reads the end keeps it as the bar grows
  // or shrinks; a reader scrolled up stays where they are.
  const bool atEnd = restsAtEnd();
  if (tableView_) {
    ui::EdgeInsets inset = tableView_->contentInset();
    // The bar's height above 44 becomes the bottom inset: a bar of 260 gives 216, a bar of 44
    // gives none.
    inset.bottom = height - 44;
    tableView_->setContentInset(inset);
  }
  if (atEnd) scrollToLastRow(false);
  // Recorded after the scroll, as the bar's height from this change.
  mOldToolBarHeight_ = height;
}

void ChatDetailViewController::chatToolViewAttachmentItemPressedAtIndex(ChatInputArea& area, int index) {
  using Action = ChatDetailModel::AttachmentAction;
  auto& services = model_->services();
  // The model maps the item's index to an action.
  switch (model_->actionForAttachmentItem(index)) {
    case Action::TakePicture: takeCameraPicture(); break;
    case Action::NoCameraNotice: showErrorNotice(platform::localized(core::texts::kNoCamera)); break;
    case Action::PickPicture:
      // The dialog answers later, only while this chat is there; the chat's
      // services then send the picture, also when the chat goes first.
      if (services.desktop)
        services.desktop->pickPictureFile(
            *this, [sends = services.sends, destination = model_->destination()](const std::filesystem::path& picture) {
              sends->sendPicture(destination, picture);
            });
      break;
    case Action::NoFileNotice:
      showErrorNotice(platform::localized(core::texts::kNoFileCanBeSent));
      break;
    case Action::VideoCall: model_->startCall(true, this, this); break;
    case Action::AudioCall: model_->startCall(false, this, this); break;
    case Action::PickDownloadedFile:
      // The chosen file goes out as a file message of this chat, while the chat is still there.
      openDownloadedFilePicker(
          *this, services.notifications,
          [chat = QPointer<ChatDetailViewController>(this)](const data::Attachment& file) {
            if (chat) chat->model_->didGetDownLoadFile(file);
          },
          sendingGroup());
      break;
    case Action::ShortVideo: chatByShortVideo(); break;
    case Action::Nothing: break;
  }
  // Whatever the action, the input drops its focus afterwards.
  area.resignInput();
}

// What the chat opens to send into its group is the group's: it closes
// when the person leaves the group.
std::string ChatDetailViewController::sendingGroup() const {
  // Empty for chats that are not group chats; callers check for empty before marking a screen as
  // the group's.
  return model_->destination().isGroup() ? model_->destination().destinationID : std::string();
}

void ChatDetailViewController::takeCameraPicture() {
  data::VideoCaptureManager* capture = model_->services().capture;
  ui::NavigationController* navigation = navigationController();
  // Without capture or a navigation stack, nothing opens.
  if (!capture || !navigation) return;
  // The picture taken goes out through the chat's services, whatever became of the chat.
  auto* camera = new CameraPictureViewController(
      *capture, [sends = model_->services().sends, destination = model_->destination()](const QImage& picture) {
        sends->sendCameraPicture(destination, picture);
      });
  // The camera screen belongs to the group, like the chat.
  if (!sendingGroup().empty()) markAsScreenOfGroup(*camera, sendingGroup());
  navigation->pushViewController(camera, true);
}

void ChatDetailViewController::chatByShortVideo() {
  data::VideoCaptureManager* capture = model_->services().capture;
  ui::NavigationController* navigation = navigationController();
  if (!capture || !navigation) return;
  auto* filming = new ShortVideoViewController(*capture);
  // This screen receives the filming screen's delegate calls.
  filming->setDelegate(this);
  if (!sendingGroup().empty()) markAsScreenOfGroup(*filming, sendingGroup());
  navigation->pushViewController(filming, true);
}

void ChatDetailViewController::chatToolViewDidSendText(ChatInputArea&, const std::string& text) {
  // Sending is the model's; the screen passes the text through.
  model_->sendText(text);
}

void ChatDetailViewController::chatToolViewDidSendSound(ChatInputArea&, const std::string& fileName,
                                                        const std::string& guid) {
  // The recorded file's name and its guid go to the model unchanged.
  model_->sendVoice(fileName, guid);
}

// ---- Call views

std::unique_ptr<rtcsdk::CallView> ChatDetailViewController::requestRTCCallingView(bool audioOnly) {
  const auto& destination = model_->destination();
  auto view = std::make_unique<CallingView>();
  // The avatar is set only when the services supply an avatar picture function.
  if (model_->services().avatarPicture) view->remoteAvatar = model_->services().avatarPicture(destination.destinationID);
  view->nameLabel()->setText(QString::fromStdString(destination.destinationName));
  view->audioOnly = audioOnly;
  // This screen receives the calling view's delegate calls.
  view->myDelegate = this;
  return view;
}

std::unique_ptr<rtcsdk::RTCVideoView> ChatDetailViewController::requestRTCVideoView() {
  auto view = std::make_unique<VideoCallView>();
  view->myDelegate = this;
  // The caller shown is the destination's ID.
  view->caller = QString::fromStdString(model_->destination().destinationID);
  return view;
}

std::unique_ptr<rtcsdk::CallView> ChatDetailViewController::requestRTCAudioView() {
  const auto& destination = model_->destination();
  auto view = std::make_unique<AudioCallView>();
  view->myDelegate = this;
  view->caller = QString::fromStdString(destination.destinationID);
  // No blurred backdrop here; the round avatar comes from the directory.
  if (auto pictures = model_->services().avatarPicture)
    view->directoryAvatar = [pictures](const QString& account) { return pictures(account.toStdString()); };
  view->nameLabel()->setText(QString::fromStdString(destination.destinationName));
  return view;
}

void ChatDetailViewController::presentCallScreen(rtcsdk::CallViewController& screen) {
  // placeCallScreen keeps the screen in callScreen_; dismissCallScreen, also called from the
  // destructor, takes it away.
  placeCallScreen(this, screen, callScreen_);
}

void ChatDetailViewController::dismissCallScreen() { takeAwayCallScreen(callScreen_); }

}  // namespace screens
