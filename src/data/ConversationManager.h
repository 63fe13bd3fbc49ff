#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/KvxCommand.h"
#include "core/NetworkHandler.h"
#include "core/UnpackParse.h"
#include "core/UnpacketParserDelegate.h"
#include "data/Announcement.h"
#include "data/Conversation.h"
#include "data/ConversationManagerDelegate.h"
#include "data/DirectoryService.h"
#include "data/GroupControlMessage.h"
#include "data/Message.h"
#include "data/NoticeAcknowledgements.h"
#include "data/QZUser.h"
#include "data/ReadBodyCache.h"
#include "data/SentMessageLedger.h"
#include "platform/NotificationCenter.h"
#include "platform/Queues.h"
#include "platform/RunLoop.h"

namespace core {
class AppDelegate;
class FileUploader;
}  // namespace core

namespace data {

class AppPrefsManager;
class ArchiveManager;
class ConversationDirectory;
class IncomingCallPresenter;
class MultimediaManager;
class MyUserManager;
class QZDAO;
struct CallControl;

// The owner of the conversations and their loaded messages, of the
// announcements and of the messages in transfer; the dispatcher's handler
// for "NTE", "RCM", "MSG", "LBD", "RBD", "SHU", "DPU" and "SHO". It turns
// received messages into stored records, unread counts, notifications and
// delegate calls, sends messages, read receipts and acknowledgements, keeps
// the announcements and runs the server's two user searches.
//
// A received message's notice is acknowledged ("ACK") only once the message
// is held: filed and its store write made durable, or handled and dropped
// on purpose (`NoticeAcknowledgements`), so a server that keeps each message
// until its acknowledgement never forgets one the client lost with the link
// or the process.
//
// A sent message stays "sending" only while its confirmation can still
// come: an "ERR" for "MSG" settles the oldest "MSG" the connection sent and
// has not seen answered (the reply names no message), failing it when it is
// a chat or group-control message, and the end of the connection fails every
// one whose "MSG" had been queued, in memory, in the store and on screen. A
// confirmation that still arrives for a failed message marks it sent after all.
//
// A received body of `kBodyReadOnPool` bytes or more is read on the pool
// (libxml2 takes tens of milliseconds over megabytes of tiny elements, and
// receipt runs on the main thread); its message is filed once read, then
// acknowledged as any other. Received messages are filed in the order they
// came: one that comes while a body is being read waits for it. An own
// message sent to several people from another device is read once, as any
// body, and filed as one sent record per receiver made from that read.
//
// Its state belongs to the main thread. The operations the screens call
// (filing, sending, read receipts, delegates, conversation updates) may be
// called from another thread: they are then moved to the main thread and
// run there, after the call has returned.
class ConversationManager : public core::UnpacketParserDelegate,
                            public ConversationService,
                            private core::NetworkHandlerDelegate {
 public:
  using MessageRef = std::shared_ptr<Message>;
  using ConversationRef = std::shared_ptr<Conversation>;
  using AnnouncementRef = std::shared_ptr<Announcement>;
  using UserList = std::vector<std::shared_ptr<QZUser>>;
  using LocalNotifier = std::function<void(const std::string& text)>;

  ConversationManager(platform::RunLoop& loop, platform::GlobalPool& pool, platform::NotificationCenter& notifications,
                      core::UnpackParse& dispatcher, core::NetworkHandler& network, core::AppDelegate& app,
                      QZDAO& store, MyUserManager& myUser, AppPrefsManager& prefs, ArchiveManager& archive,
                      ConversationDirectory& directory, MultimediaManager& media);

  static constexpr std::size_t kBodyReadOnPool = 256 * 1024;
  // An own message to several people is read once, like any body, and one
  // sent record per receiver is made from that read. Each record takes its
  // body and this much besides (the record, its row, its receiver's
  // conversation); the records of one message take at most
  // `kOwnCopiesMaxBytes`, a body's own cap: a message past it is dropped
  // (logged, and acknowledged, as a malformed message is).
  static constexpr std::size_t kOwnCopyRecordBytes = 4 * 1024;
  static constexpr std::size_t kOwnCopiesMaxBytes = static_cast<std::size_t>(core::KvxCommand::kMaxBodySize);
  ~ConversationManager() override;
  ConversationManager(const ConversationManager&) = delete;
  ConversationManager& operator=(const ConversationManager&) = delete;

  static ConversationManager& sharedManager();

  // ---- Services that come later than the manager (none: the sends and
  // alerts that need them are skipped, an attachment send is refused).
  void setFileUploader(core::FileUploader* uploader) { uploader_ = uploader; }
  void setIncomingCallPresenter(IncomingCallPresenter* presenter) { callPresenter_ = presenter; }
  // A local notification, shown only while the application is not active.
  void setLocalNotifier(LocalNotifier notifier) { localNotifier_ = std::move(notifier); }

  // ---- Delegates: held weakly, each once, called in registration order.
  void registerConvDelegate(const std::shared_ptr<ConversationManagerDelegate>& delegate);
  void unregisterConvDelegate(const ConversationManagerDelegate* delegate);

  // The dispatcher's entry.
  void handleResponse(const core::KvxCommand& command) override;

  // ---- Receiving
  // "RCM" for the message; the ack value of its notice waits until the
  // message is held.
  void readMsgContent(const std::string& messageID, const OptionalText& senderAccount, const OptionalText& senderName,
                      const OptionalText& dataPath, const OptionalText& sourceMsgID, const OptionalText& talkid,
                      const OptionalText& ack);
  // Files a received message under its destination and posts
  // "kNewIMNotification"; true when the store took it.
  bool handleRecvMessage(const MessageRef& message, const OptionalText& conversationName, std::int64_t type);
  // Appends the message to its conversation (in memory, else the stored one,
  // else a new one) and stores it. True when the store took it; false when
  // it did not, and when called off the main thread (the filing then runs
  // there later). A temporary group's messages are filed under its key
  // (`TemporaryGroupKey`) and no other kind's are: a message whose ID is not
  // of its conversation type's kind, or whose held or stored conversation
  // is of another type, is not filed (false).
  bool addMessage(const MessageRef& message, const OptionalText& conversationID, const OptionalText& conversationName,
                  std::int64_t conversationType);
  ConversationRef conversationWithCustomerGID(const OptionalText& conversationID) const;
  void addConversation(const ConversationRef& conversation);
  // Every stored conversation not yet in memory into memory, each with its
  // newest page of messages; a conversation already held stays as it is
  // (memory and store are kept in step, and screens hold its record).
  void loadAllConversation() override;
  void removeConversationByID(const OptionalText& conversationID);
  // Both change a conversation held in memory, there and in the store; others are left alone.
  void updateConversationWithUnreadMsgCount(const OptionalText& conversationID, std::int32_t count);
  void updateConversationWithConName(const OptionalText& conversationID, const OptionalText& name);
  // Ends the account's session in memory: sends still awaiting their
  // confirmation are failed (in the store too), then the conversations, the
  // messages in transfer, the announcements, the pending sends, the search
  // results and the call in progress are forgotten. Delegates stay.
  void clean() override;
  // The key of the conversation of a temporary group without talk ID, for
  // its receive-users text: a held temporary group's key naming the same set
  // of accounts, else the key of the account list (`TemporaryGroupKey`).
  std::string isFindtheConverasationID(const std::string& receiveUsers) const;
  // The temporary group's name: the other members' names joined by ",".
  OptionalText isFindtheConverasationName(const std::string& receiveUsers) const;
  // The call-control reader of a received message of wire type "10086".
  void handleAudioChatResponseWithMessage(const Message& message);

  // ---- Sending
  // A chat, group-control or call-control message: "MSG" at once, or after
  // the upload of its file.
  void sendMessage(const MessageRef& message);
  // The group screens' sender of group-control messages (contents made by
  // `GroupControlMessage`): sent with `sendMessage`, neither filed nor stored.
  void sendGroupControlMessage(const std::string& groupID, const OptionalText& groupName, const std::string& content);
  // Sends a failed message again under the same ID (so a server that did
  // take the first copy does not show it twice): "sending" in memory and in
  // the store while the client is online, failed at once otherwise. One the
  // store did not take when it was filed is written first, and fails again
  // (not sent) when it still cannot be.
  void resendMessage(const MessageRef& message);
  // A call-control message; its confirmation is not awaited.
  void sendRTCMessage(const MessageRef& message);
  // The call-control `content` to `peer` from the own account.
  void sendCallControl(const std::string& peer, const std::string& content);
  // The call in progress ended without a control message (the call SDK
  // closed it): a new request may ring again.
  void callEnded();
  void sendMessageAck(const OptionalText& ack);
  // The read receipt "SMR" of a received message.
  void sendMessageReaded(const MessageRef& message);
  // A received message whose attachment download starts (again): its end is
  // recorded for the message, whatever became of an earlier attempt.
  void willDownloadAttachment(const MessageRef& message);
  // "DPU" (nothing calls it).
  void loginOut();
  // The store marks unfinished messages at termination instead.
  void setAllUploadingMsgToFailed() {}

  // ---- Announcements and server search
  void sendGetAllBoard();
  void getAnnouncementWithID(const std::string& annID);
  void setAnnouncementReadWithID(const std::string& annID);
  void loadAllAnnouncement();
  void searchContacterWithNameAndStringType(const std::string& searchText, const OptionalText& stringType);
  // Sends the "SHO" search and answers its ticket. The server answers the
  // searches in order, so the n-th reply answers the n-th search sent; a
  // search waits for its reply until it comes or the connection ends.
  std::uint64_t searchUSersFromServerWithSearchText(const std::string& searchText);
  // While "kSearchFinishedeNotification" is posted: the ticket of the search
  // that reply answers (0 when no search of this connection waited for it).
  std::uint64_t answeredSearch() const { return answeredSearch_; }
  // The searches waiting for their replies.
  std::size_t searchesAwaited() const { return searchesAwaited_.size(); }
  // The users of an "SHO" body, in document order; empty when it is not XML.
  static UserList parserMessageContent(const std::string& xml);

  // ---- State
  const std::map<std::string, ConversationRef>& conversationDict() const { return conversationDict_; }
  const std::map<std::string, AnnouncementRef>& annDict() const { return annDict_; }
  const UserList& mSearchResultArr() const { return mSearchResultArr_; }
  // Attachment file ID -> the message waiting for its upload or download.
  const std::map<std::string, MessageRef>& msgDict() const { return msgDict_; }
  // Message ID -> destination of each sent message awaiting its confirmation.
  const std::map<std::string, std::string>& destinationDict() const { return destinationDict_; }
  // The other party of the call in progress (ringing, calling or talking).
  const OptionalText& callParty() const { return callParty_; }
  // The sum of the unread counts of the conversations in memory.
  std::int32_t unreadMessageCount() const;
  // The acknowledgements of the notices of this connection.
  const NoticeAcknowledgements& noticeAcknowledgements() const { return acks_; }
  // Received messages being read on the pool, or waiting to be filed after one.
  std::size_t receiptsWaiting() const { return receipts_.size(); }

 private:
  struct IncomingMessage;
  // What became of a received message, and so of its notice's "ACK": held or
  // dropped on purpose (acknowledged now), in the hands of a handler that
  // acknowledges once it decides, or not taken by the store (not acknowledged).
  enum class Handled { Acknowledge, Deferred, NotStored };

  // True on the main thread; elsewhere posts `task` to it and answers false.
  bool onMainThread(std::function<void()> task);
  void queue(core::KvxCommand command);
  void tellDelegates(const std::function<void(ConversationManagerDelegate&)>& call);

  // Receiving
  void handleNTE(const core::KvxCommand& command);
  void handleRCM(const core::KvxCommand& command);
  Handled receiveReply(const core::KvxCommand& command, const std::string& messageID);
  // A received message whose body is read, or waits to be filed behind one
  // being read; its notices' acknowledgements go out once it is held.
  struct PendingReceipt;
  std::shared_ptr<PendingReceipt> pendingReceipt(const std::string& messageID) const;
  // Files the read receipts at the head of the line, in order.
  void fileReadReceipts();
  Handled fileReceipt(PendingReceipt& receipt);
  // Files a received message whose body was read: the rest of its receipt.
  Handled fileReceived(const MessageRef& message, ReadBodyCache::Copy read, const OptionalText& conversationName,
                       std::int64_t conversationType, const OptionalText& senderAddress, std::size_t parameterCount);
  Handled receiveConsoleAnnouncement(const core::KvxCommand& command, const Message& message);
  Handled receiveGroupControl(const MessageRef& message);
  void postGroupControl(GroupControlMessage::Kind kind, const MessageRef& message);
  bool placeReceivedMessage(const core::KvxCommand& command, std::int64_t wireType, const MessageRef& message,
                            OptionalText& conversationName, std::int64_t& conversationType);
  bool isOwnAccount(const OptionalText& account) const;
  // Whether a temporary group's talk ID (or, without one, its account list)
  // names a person, a group or a held or stored conversation of another
  // kind: a stranger's group posing as that chat, dropped.
  bool namesAnotherKindOfConversation(const std::string& key);
  // What the account holds of a message delivered again.
  enum class Holding {
    None,      // nothing: a new message
    Stored,    // stored (or its chat deleted since): nothing to do
    Unstored,  // kept in memory only, its write failed again: not held yet
  };
  // Whether the account holds a message of that ID already: stored, or
  // loaded in its conversation. One kept in memory after a failed write is
  // written now, as memory holds it (no second row, count or alert).
  Holding holding(const std::string& messageID, const OptionalText& conversationID);
  // False for a call- or group-control message seen already (in this
  // session, or stored by an earlier one): neither is filed as a message, so
  // the store's messages cannot tell a second delivery.
  bool firstSightOfControl(const std::string& messageID);
  // Whether the ID was noted by `firstSightOfControl`, in this session or an earlier one.
  bool hasSeenControl(const std::string& messageID);
  static std::string ownCopyID(const std::string& replyID, const std::string& receiver);
  // One receiver's sent record of an own message to several people.
  struct OwnCopy {
    std::string id;
    std::string receiver;  // the receiver's account, keyed
    std::string chat;      // the receiver's conversation
    std::string name;
  };
  // One record for each receiver's conversation, in the order named;
  // nothing (logged) when together they would take more than `kOwnCopiesMaxBytes`.
  static std::optional<std::vector<OwnCopy>> ownCopiesOf(const core::KvxCommand& command,
                                                         const std::string& replyID);
  // Takes out the records the account holds already (a delivery again);
  // false when one of them is still not stored.
  bool takeOutHeldCopies(std::vector<OwnCopy>& copies);
  // Files the records of an own message to several people, each made from
  // the one read of its body. Held (Acknowledge) when every record is
  // stored and `othersStored`.
  Handled fileOwnCopies(const Message& read, ReadBodyCache::Copy readCopy, const std::vector<OwnCopy>& copies,
                        bool othersStored);
  // The local notice, the sound and the vibration of a received message
  // (none for one whose reply's parameter 3 is the own address).
  void alertNewMessage(const OptionalText& senderAddress, std::size_t parameterCount,
                       const std::string& conversationID);
  // Whether a screen shows that conversation on top of its stack.
  bool isShownOnTop(const std::string& conversationID) const;
  bool isOneToOneFromPeer(const Message& message) const;
  // Whether `account` is the other party of the call in progress.
  bool isCallParty(const OptionalText& account) const;

  // Sending and transfers
  void sendChatPacket(const Message& message);
  void queueMessagePacket(core::KvxCommand command, const std::string& messageID, SentMessageLedger::Kind kind);
  void noteOutgoingCallControl(const Message& message);
  void endCall();
  void failSend(const MessageRef& message);
  void handleMSG(const core::KvxCommand& command);
  void handleERR(const core::KvxCommand& command);
  // The messaging connection ended: no confirmation can come any more.
  void failUnconfirmedSends();
  void connectionEnded() override;
  void connectionEstablished() override;
  // The message in transfer under the notice's guid, taken out of the
  // transfers when it is an upload (`upload`) or a download as asked.
  MessageRef takeTransfer(const platform::Notification& notification, bool upload);
  void finishUpload(const platform::Notification& notification);
  void failUpload(const platform::Notification& notification);
  void finishDownload(const platform::Notification& notification);
  void commandsDropped(const std::vector<core::KvxCommand>& dropped);
  MessageRef findSentMessage(const std::string& messageID, const std::string& destination) const;

  // Announcements and search
  void handleLBD(const core::KvxCommand& command);
  void handleRBD(const core::KvxCommand& command);
  void handleSHU(const core::KvxCommand& command);
  void handleSHO(const core::KvxCommand& command);

  platform::RunLoop& loop_;
  platform::GlobalPool& pool_;
  platform::NotificationCenter& notifications_;
  core::UnpackParse& dispatcher_;
  core::NetworkHandler& network_;
  core::AppDelegate& app_;
  QZDAO& store_;
  MyUserManager& myUser_;
  AppPrefsManager& prefs_;
  ArchiveManager& archive_;
  ConversationDirectory& directory_;
  MultimediaManager& media_;
  core::FileUploader* uploader_ = nullptr;
  IncomingCallPresenter* callPresenter_ = nullptr;
  LocalNotifier localNotifier_;

  std::map<std::string, ConversationRef> conversationDict_;
  std::map<std::string, AnnouncementRef> annDict_;
  std::vector<std::weak_ptr<ConversationManagerDelegate>> mConvMgrDelegates_;
  UserList mSearchResultArr_;
  std::map<std::string, MessageRef> msgDict_;
  // Messages kept in memory whose store write failed, by message ID, with
  // the conversation they were filed under: not held until a later delivery
  // of each has written it.
  struct UnstoredMessage {
    MessageRef message;
    std::string conversationID;
  };
  std::map<std::string, UnstoredMessage> unstored_;
  std::map<std::string, std::string> destinationDict_;
  // The records behind `destinationDict_`, so a dropped or refused send can be marked failed.
  std::map<std::string, MessageRef> pendingSends_;
  // The "MSG" commands this connection sent and has not seen answered.
  SentMessageLedger sentMessages_;
  // Messages failed while their confirmation could still have been under
  // way; a late confirmation marks them sent.
  std::map<std::string, MessageRef> failedSends_;
  OptionalText callParty_;
  // The party of the call that ended last, until the next call: its refusal
  // may come after the call server's stop ended the call, and the caller's
  // screen still says why.
  OptionalText endedCallParty_;
  // The IDs of the call- and group-control messages of this session, newest last.
  static constexpr std::size_t kSeenCallControlLimit = 1024;
  std::unordered_set<std::string> seenCallControl_;
  std::deque<std::string> seenCallControlOrder_;
  // Call-control messages sent with `sendMessage`: their entries go when the call ends.
  std::vector<std::string> callSends_;

  NoticeAcknowledgements acks_;
  // Received messages in the order they came, from the one being read (or
  // the first waiting behind it) on.
  std::deque<std::shared_ptr<PendingReceipt>> receipts_;

  // The tickets of the "SHO" searches waiting for their replies, oldest first.
  std::deque<std::uint64_t> searchesAwaited_;
  std::uint64_t lastSearch_ = 0;
  std::uint64_t answeredSearch_ = 0;

  std::vector<platform::ObserverToken> observers_;
  core::NetworkHandler::ListenerId droppedListener_ = 0;
  // Tasks moved to the main thread check it, so none runs after the manager is gone.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace data
