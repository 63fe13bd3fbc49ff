#pragma once
#include <cstddef>
#include <QImage>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/Attachment.h"
#include "data/Conversation.h"
#include "data/Message.h"
#include "platform/Timer.h"
#include "screens/chat/ChatDestination.h"
#include "screens/chat/ChatRowList.h"
#include "screens/chat/ChatSendTable.h"
#include "screens/chat/ChatServices.h"

namespace screens {

// What the chat model asks of the screen's widgets. Every method is
// optional: the model runs without widgets (tests record the calls).
class ChatDetailView {
 public:
  virtual ~ChatDetailView() = default;
  virtual void reloadAllRows() {}
  // Rows appended at the end (the bottom animation).
  virtual void insertRows(std::size_t /*first*/, std::size_t /*count*/) {}
  virtual void reloadRow(std::size_t /*index*/) {}
  // The download of the file `guid` ended: the rows that show it (its
  // message's, a mixed message's picture piece) show it from the next frame
  // on, once for all the files that end within it.
  virtual void fileEnded(const std::string& /*guid*/) {}
  virtual void scrollToLastRow(bool /*animated*/) {}
  // The table shows the chat's end, or is on its way there. A row's change
  // keeps the end only for whoever rests there.
  virtual bool restsAtEnd() const { return true; }
  virtual void scrollRowToTop(std::size_t /*index*/) {}
  virtual void setPagingSpinnerShown(bool /*shown*/) {}
  virtual void setTitle(const std::string& /*title*/) {}
  // The membership check found the own account outside the group: the
  // input area goes and the alert shows.
  virtual void membershipLost() {}
  // "Whether to Resend the message" with "Confirm" (index 0) and "Cancle".
  virtual void showResendAlert() {}
  virtual void showErrorNotice(const std::string& /*text*/) {}
  virtual void showAlert(const std::string& /*title*/, const std::string& /*message*/, const std::string& /*button*/) {}
  // The e-mail sheet: "Send Email" (index 0), "Copy" (index 1), "Cancle".
  virtual void showEmailSheet(const std::string& /*title*/) {}
};

// The chat screen's decisions without widgets: the row list with its date
// rows and paging, the conversation manager's delegate calls (received
// messages, confirmations, failures), read receipts, the pending list of
// unconfirmed sends, sending every kind with its send table, resends, calls,
// links and copy. It reaches the managers through their class accessors;
// everything runs on the main thread. Pictures and clips a person chose go
// through the chat's services (ChatPreparedSends), which prepare them off
// the main thread and send them whether or not the chat still lives; while
// it lives, their rows and pending entries are the chat's.
class ChatDetailModel {
 public:
  using MessageRef = std::shared_ptr<data::Message>;
  enum class Membership { Member, NotMember, Unknown };
  // What an attachment-board item does.
  enum class AttachmentAction { TakePicture, PickPicture, PickDownloadedFile, NoFileNotice, VideoCall, AudioCall,
                                ShortVideo, NoCameraNotice, Nothing };

  static constexpr double kPullDistance = 15;
  static constexpr platform::Duration kPagingDelay{2000};

  ChatDetailModel(ChatServices services, ChatDestination destination);
  ~ChatDetailModel();
  ChatDetailModel(const ChatDetailModel&) = delete;
  ChatDetailModel& operator=(const ChatDetailModel&) = delete;

  void setView(ChatDetailView* view) { view_ = view; }
  const ChatDestination& destination() const { return destination_; }
  ChatServices& services() { return services_; }
  // The conversation found when the screen was made (never replaced).
  const std::shared_ptr<data::Conversation>& mConversation() const { return mConversation_; }
  // mConversation, else the conversation manager's entry now.
  std::shared_ptr<data::Conversation> conversation() const;
  const ChatRowList& messageArray() const { return rows_; }
  Membership membership() const { return membership_; }
  bool ishiddenToolBar() const { return ishiddenToolBar_; }

  // ---- Life cycle (from the screen's)
  void viewDidLoad();
  void viewWillAppear();
  void viewWillDisappear();
  bool isConversationDelegate() const { return registered_; }
  // Read receipts and the unread reset wait while the window is not active
  // (minimised, hidden or behind another program's window); they go out
  // when it becomes active with the chat shown.
  bool isReadPending() const { return readPending_; }
  std::string conversationTitle() const;

  // ---- Rows
  // Rebuilds the rows from the conversation and reloads the table.
  void reloadConversation();
  // Appends a sent message (after a date row when the rule asks); true when a date row came too.
  bool isShowMessageTime(const MessageRef& message);

  // ---- Paging older messages
  // The table's content offset: pulled 15 points past the top starts a load 2 s later.
  void scrollViewDidScroll(double contentOffsetY);
  // The spinner, and the load 2 s later, as a pull does (the keys went up to the first row).
  void pullOlderMessages();
  bool isLoadingOlder() const { return spinnerShown_; }
  void loadOldMessage();

  // ---- The conversation manager's delegate calls
  void receiveMessage(const MessageRef& message);
  void didFinishSendMessage(const MessageRef& message);
  void didFailSendMessage(const MessageRef& message);
  // A download this screen started failed: its picture or voice rows still
  // waiting show their placeholder without a spinner (a tap fetches again).
  void downloadFailed(const std::string& guid);
  // Read receipts for the unread messages of a single chat.
  void sendMessageReadedAck();

  // ---- Sending
  void sendText(const std::string& typed);
  // The picture is read, redrawn upright and written as a new JPEG in the
  // account's file folder off the main thread; the message follows, also
  // when the chat has gone by then.
  void sendPicture(const std::filesystem::path& picture);
  // A picture taken with the camera, sent as a picked one is.
  void sendCameraPicture(const QImage& picture);
  // A finished recording: `fileName` and `guid` as the recorder reports them.
  void sendVoice(const std::string& fileName, const std::string& guid);
  void didGetDownLoadFile(const data::Attachment& attachment);
  // The filmed clip: its size is read off the main thread, then it is handed
  // over (the file client makes its digest off the main thread too), also
  // when the chat has gone by then.
  void sendShortVideo(const std::string& path, const std::string& name);
  AttachmentAction actionForAttachmentItem(int index) const;
  // Whether the program has a camera manager; its screens find the camera.
  bool hasCamera() const;
  // The failure mark of an outgoing row: the resend alert, only while online.
  void offerResend(const MessageRef& message);
  void resendAlertClicked(int buttonIndex);

  const std::vector<MessageRef>& lastUnSyncTimeMessage() const { return lastUnSyncTimeMessage_; }
  const std::vector<MessageRef>& allSendMessageArray() const { return allSendMessageArray_; }
  const std::vector<MessageRef>& allSendFileMessageArray() const { return allSendFileMessageArray_; }
  const MessageRef& currentResendMessage() const { return currentResendMessage_; }

  // ---- Calls (single chats only, while online, one at a time)
  //
  // A call placed here runs from its invitation until either side ends it;
  // every end stops the ring and the SDK's call, and the peer hears the end
  // once ("AVEnd" from this side unless the peer's own answer or end, or
  // the server's "stopCommunication" after the peer's stop, ended it). The
  // peer's acceptance stops the ring; an invitation unanswered for
  // `kNoAnswerLimit` ends as a hang-up with the notice "No answer"; a
  // refusal shows "Declined", also one that comes up to `kLateRefusal`
  // after the peer's stop ended a call it had not accepted (the refusal
  // goes through the messaging server, the stop through the call server);
  // a lost connection "Connection lost". Other answers and ends that come
  // after the end change nothing.
  static constexpr platform::Duration kNoAnswerLimit = platform::Duration(60000);
  static constexpr platform::Duration kLateRefusal = platform::Duration(5000);
  bool callsOffered() const;
  bool callRunning() const { return callRunning_; }
  // The screen presents the SDK's call screen and serves its views. Refused
  // with a notice while another call is placed, rings or runs.
  void startCall(bool video, rtcsdk::CallPresenter* presenter, rtcsdk::RTCSdkDelegate* views);
  void hangUp();
  // The SDK ended the call (`closedCall:`) with this reason.
  void callClosed(const std::optional<std::string>& reason = std::nullopt);

  // ---- Links and copy
  void linkTapped(const std::string& link, int linkType);
  void emailSheetClicked(const std::string& title, int buttonIndex);
  void mailComposeFinished(bool sent);
  void copyItemMessage(const data::Message& message);

  // The message of the attachment takes the status (in memory and stored)
  // and its row shows it; a reader scrolled up stays where they read.
  void setAttachmentStatus(const std::string& guid, std::uint64_t status);

 private:
  class Listener;
  class Shown;
  void takePreparedSend(const MessageRef& message, bool showsRow);
  // The message of the attachment takes the status, in memory and stored;
  // the index of its row, none when no row has it.
  std::optional<std::size_t> storeAttachmentStatus(const std::string& guid, std::uint64_t status);

  ChatSender sender() const;
  bool isOnline() const;
  // The row of a message reloads; the table keeps its end if it rested
  // there, and otherwise stays where the person scrolled it.
  void reloadRowOfMessage(const std::string& messageID);
  void reloadRowKeepingEnd(std::size_t index);
  void showNewRow(const MessageRef& message);
  void joinPending(const MessageRef& message);
  // Every send asks first: one to a group the person left is refused with
  // a notice (maySendTo).
  bool maySend();
  // A file prepared for a refused send goes, off the main thread.
  void discardPrepared(const std::filesystem::path& file);
  // The application delegate's one "active" state (the window life cycle's).
  bool isWindowActive() const;
  // The shown chat is read: receipts for its unread messages (single chats)
  // and its unread count back to 0.
  void markShownMessagesRead();
  void handOver(const MessageRef& message);
  std::optional<std::size_t> pendingIndex(const std::string& messageID) const;
  void applyConfirmationsWhileHidden();
  void failUntrackedSends();
  void refreshFailedSends(const std::vector<MessageRef>& sends);
  void checkMembership();
  void membershipDecided(Membership membership);
  MessageRef makeAttachment(const std::string& name, const std::string& guid, const std::string& size,
                            std::uint64_t msgType, bool isDocFile);
  std::vector<MessageRef> newestUnreadIncoming(const data::Conversation& conversation) const;

  ChatServices services_;
  ChatDestination destination_;
  std::shared_ptr<data::Conversation> mConversation_;
  ChatDetailView* view_ = nullptr;
  ChatRowList rows_;
  Membership membership_ = Membership::Member;
  bool ishiddenToolBar_ = false;
  bool registered_ = false;
  bool spinnerShown_ = false;
  // The end of a call placed here: ring, no-answer watch and SDK call stop.
  void endCall(bool tellPeer);
  void peerAnswered(const std::string& answer);
  void peerEnded();

  bool readPending_ = false;
  // A call placed here that neither side has ended yet.
  bool callRunning_ = false;
  bool peerAccepted_ = false;
  platform::Timer noAnswer_;
  // Runs while a refusal of the call the peer's stop ended still shows.
  platform::Timer lateRefusal_;
  platform::DelayedCalls paging_;

  std::vector<MessageRef> lastUnSyncTimeMessage_;
  std::vector<MessageRef> allSendMessageArray_;
  std::vector<MessageRef> allSendFileMessageArray_;
  MessageRef currentResendMessage_;
  // The message the resend alert on screen was opened for.
  MessageRef resendTarget_;

  std::shared_ptr<Listener> listener_;
  std::unique_ptr<Shown> shown_;
  std::vector<platform::ObserverToken> loadObservers_;
  std::vector<platform::ObserverToken> membershipObservers_;
};

}  // namespace screens
