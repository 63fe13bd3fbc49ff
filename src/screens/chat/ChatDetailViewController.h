// The chat screen: one conversation's messages, what a tap on each does, its calls and its short videos.
#pragma once
#include <QPointer>
#include <memory>

#include "screens/calls/CallViews.h"
#include "screens/chat/ChatDetailModel.h"
#include "screens/chat/ChatGroupEvents.h"
#include "screens/chatinput/ChatInputArea.h"
#include "screens/chat/ChatRowActions.h"
#include "screens/chat/ChatRowCells.h"
#include "screens/chat/ChatRowRefreshes.h"
#include "screens/chat/ShortVideoViewController.h"
#include "ui/Screen.h"
#include "ui/TableView.h"

namespace ui {
class BarButtonItem;
}

namespace screens {

class SoundMessageCell;

// The chat screen of one conversation: its rows in a table (date rows
// between the messages, older pages pulled in from the top), the input area
// at the bottom, and, while it is on screen, the conversation manager's
// delegate. Its decisions live in ChatDetailModel; this class draws the rows,
// places the input area by the heights it reports, and shows the alerts,
// sheets and notices the model asks for.
class ChatDetailViewController : public ui::Screen,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate,
                                 public ChatDetailView,
                                 public DetailChatToolViewDelegate,
                                 public ForbidOtherUserEnableDelegate,
                                 public rtcsdk::RTCSdkDelegate,
                                 public rtcsdk::CallPresenter,
                                 public callingHangUpDelegate,
                                 public HangUpVideoDelegate,
                                 public hangUpAudioDelegate,
                                 public GetVideoPathDelegate,
                                 private ChatRowActionsScreen {
  Q_OBJECT
 public:
  // The tag of the paging spinner's view in the table's header.
  static constexpr int kPagingSpinnerTag = 50001;
  static constexpr int kToolBarHeight = 45;

  // Made with one of ChatDestination's four initialisers. A group chat the
  // own account has left alerts at once and gets no input area.
  ChatDetailViewController(ChatServices services, ChatDestination destination, QWidget* parent = nullptr);
  ~ChatDetailViewController() override;

  ChatDetailModel& model() { return *model_; }
  ChatRowActions& rowActions() { return *rowActions_; }
  ui::TableView* tableView() const { return tableView_; }
  ChatInputArea* inputArea() const { return mChatToolView_; }
  // The rows' kept heights (how often a row was measured), and how many
  // message rows were built for display.
  const MessageRowHeights& rowHeights() const { return rowHeights_; }
  std::size_t builtMessageRows() const { return builtMessageRows_; }
  const ChatRowRefreshes& rowRefreshes() const { return rowRefreshes_; }
  double mOldToolBarHeight() const { return mOldToolBarHeight_; }

  // Life cycle
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  // Escape: an open face or attachment board closes first; a typed text
  // keeps the chat on screen.
  bool closeOpenPartOnEscape() override;
  bool leavingLosesEdit() const override;

  // TableViewDataSource / TableViewDelegate
  int numberOfRowsInSection(ui::TableView& table, int section) override;
  ui::TableViewCell* cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
  double heightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
  // A message by its ID: the focus stays on it as pages load and rows come and go.
  QString identityOfRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
  std::optional<ui::IndexPath> willSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {
    return std::nullopt;
  }
  void scrollViewDidScroll(ui::ScrollView& scrollView) override;
  void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
  void scrollViewDidEndScrollingAnimation(ui::ScrollView& scrollView) override;
  // Up or Home at the first row loads the older page, as a pull does.
  void tableViewKeysReachedTop(ui::TableView&, bool) override { model_->pullOlderMessages(); }

  // ChatDetailView
  void reloadAllRows() override;
  void insertRows(std::size_t first, std::size_t count) override;
  void reloadRow(std::size_t index) override;
  void fileEnded(const std::string& guid) override { rowRefreshes_.fileEnded(guid); }
  void scrollToLastRow(bool animated) override;
  // A change of the table's height or bottom inset, or of a row, keeps the
  // end for whoever rests there, and leaves a reader elsewhere be.
  bool restsAtEnd() const override;
  void scrollRowToTop(std::size_t index) override;
  void setPagingSpinnerShown(bool shown) override;
  void setTitle(const std::string& title) override;
  void membershipLost() override;
  void showResendAlert() override;
  void showErrorNotice(const std::string& text) override;
  void showAlert(const std::string& title, const std::string& message, const std::string& button) override;
  void showEmailSheet(const std::string& title) override;

  // ---- Navigation and group events
  // The bar's buttons: back, and the card (single chat) or group settings.
  ui::BarButtonItem* backItem() const { return backItem_; }
  ui::BarButtonItem* cardItem() const { return cardItem_; }
  // Back; with a typed message, only once the person says so.
  void naviBack();
  void actionCardBtnPressed();
  bool ishiddenToolBar() const { return ishiddenToolBar_; }
  // The own account left the group, or the group was dissolved: no more
  // input, the group's screens over the chat close, and the alert says so
  // at once on top, else when the chat is next on top.
  void showRemoval();
  // The own account is a member again: the input area comes (back).
  void showReadmission();

  // DetailChatToolViewDelegate
  void chatToolViewWillChangeShowHeight(ChatInputArea& area, double height, double duration) override;
  void chatToolViewAttachmentItemPressedAtIndex(ChatInputArea& area, int index) override;
  void chatToolViewDidSendText(ChatInputArea& area, const std::string& text) override;
  void chatToolViewDidSendSound(ChatInputArea& area, const std::string& fileName, const std::string& guid) override;
  // The Camera item: the camera's picture taker, whose picture goes out as a
  // picked one does. The short-video item: the filming screen, whose clip
  // comes back through getVideoPath. Without a camera both say so.
  void takeCameraPicture();
  void chatByShortVideo();
  void getVideoPath(const std::string& path, const std::string& name) override { model_->sendShortVideo(path, name); }
  // While the record button is held, the bar's items and the rows take no presses.
  void forbidOtherOperation() override { setOtherOperationsEnabled(false); }
  void restoredOherOperation() override { setOtherOperationsEnabled(true); }

  // The call SDK's delegate (views and the end of a call),
  // the presenter of its call screen, and the call views' hang-up.
  void closedCall(const std::optional<std::string>& reason) override { model_->callClosed(reason); }
  void endCallForApp() override { model_->hangUp(); }
  std::unique_ptr<rtcsdk::RTCVideoView> requestRTCVideoView() override;
  std::unique_ptr<rtcsdk::CallView> requestRTCAudioView() override;
  std::unique_ptr<rtcsdk::CallView> requestRTCCallingView(bool audioOnly) override;
  // The screen only places calls.
  std::unique_ptr<rtcsdk::CallView> requestRTCCalleeView(bool) override { return nullptr; }
  void presentCallScreen(rtcsdk::CallViewController& screen) override;
  void dismissCallScreen() override;
  QWidget* shownCallScreen() const { return callScreen_; }
  void callingHangup() override { model_->hangUp(); }
  void hangUpVideo() override { model_->hangUp(); }
  void hangUpAudio() override { model_->hangUp(); }

 protected:
  void layoutSubviews() override;

 private:
  void setupToolBar();
  // The group of a group chat, else empty.
  std::string sendingGroup() const;
  void setOtherOperationsEnabled(bool enabled);
  void alertMembershipLost();
  void showPendingRemovalAlert();
  void setupNavBar();
  // Where Back leads, by how the chat was opened.
  void goBack();
  void setCardButton(ChatCardButton button);
  std::vector<MessageObject> shownMessages() const;
  // ChatRowActionsScreen
  void reloadRowOfMessage(const MessageObject& message) override;
  void downloadStarted(const MessageObject& message) override;
  void downloadFailed(const std::string& guid) override { model_->downloadFailed(guid); }
  void showDownloadFailure(const std::string& text) override { showErrorNotice(text); }
  void voiceLengthKnown(const std::string& attachmentName) override { rowRefreshes_.clipKnown(attachmentName); }
  void thumbnailReady(const std::string& fileName) override { rowRefreshes_.pictureReady(fileName); }
  // The rows that show what arrived within a frame, each refreshed once.
  void refreshRows(const ChatRowRefreshes::Arrivals& arrivals);
  void downloadStoppedTooLarge(const std::string& guid) override;
  void showPictures(const std::vector<ui::Image>& pictures, int index) override;
  void showPictureFiles(const std::vector<std::filesystem::path>& files, int index) override;
  void showHtml(const std::string& html) override;
  void showWholeText(WholeTextMaker text) override;
  ui::Screen* openingScreen() override { return this; }
  ChatRecordSubject shownConversation() const override;
  bool isRecordingSound() const override;
  void voicePlaying(const MessageObject& message) override;
  void showVoicePlaying(SoundMessageCell& row) const;

  std::unique_ptr<ChatDetailModel> model_;
  // The rows' taps, how they are set up, and their kept heights.
  ChatRowTaps rowTaps_;
  std::unique_ptr<ChatRowActions> rowActions_;
  std::unique_ptr<ChatGroupWatcher> groupWatcher_;
  bool ishiddenToolBar_ = false;
  // The membership's end was said (or waits for the chat to be on top).
  bool removalShown_ = false;
  bool removalAlertPending_ = false;
  ui::BarButtonItem* backItem_ = nullptr;
  ui::BarButtonItem* cardItem_ = nullptr;
  // The message whose clip plays: whichever row shows it animates, and
  // only that one, through scrolls (rows reused) and reloads.
  data::OptionalText playingVoiceID_;
  MessageRowSetup rowSetup_;
  MessageRowHeights rowHeights_;
  std::size_t builtMessageRows_ = 0;
  ChatRowRefreshes rowRefreshes_;
  ui::TableView* tableView_ = nullptr;
  ChatInputArea* mChatToolView_ = nullptr;
  double mOldToolBarHeight_ = 0;
  // An animated scroll to the last row was started and has not ended.
  bool scrollingToEnd_ = false;
  // The visible height the input area reported last.
  double showHeight_ = kToolBarHeight;
  // The SDK's call screen while it is shown over the window (the SDK owns it).
  QPointer<QWidget> callScreen_;
};

}  // namespace screens
