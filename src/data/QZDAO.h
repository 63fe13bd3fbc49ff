#pragma once
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/Announcement.h"
#include "data/Attachment.h"
#include "data/Conversation.h"
#include "data/DocumentFolder.h"
#include "data/EnterpriseOrg.h"
#include "data/Message.h"
#include "data/QZGroup.h"
#include "data/QZUser.h"
#include "data/ReadBodyCache.h"
#include "data/SqliteDatabase.h"
#include "platform/Queues.h"
#include "platform/RunLoop.h"

namespace data {

template <typename T>
using RecordList = std::vector<std::shared_ptr<T>>;

// The account's local store: one SQLite database per account, the only code
// that touches it. Every operation runs synchronously on the store's serial
// queue, so statements never overlap; every write is one all-or-nothing
// transaction. Owned by the composition root; `sharedDAO()` reaches it.
class QZDAO {
 public:
  static constexpr const char* kDatabaseFileName = "QZIMDatabase.sqlite";

  // `queue` is the serial queue every statement runs on (the platform's
  // makeSerialQueue); `mainLoop` receives the callbacks handed back later.
  QZDAO(platform::RunLoop& mainLoop, std::unique_ptr<platform::SerialQueue> queue);
  ~QZDAO();
  QZDAO(const QZDAO&) = delete;
  QZDAO& operator=(const QZDAO&) = delete;

  static QZDAO& sharedDAO();

  // Opens the database in the account's folder, closing the previous
  // account's first, so a write can never land in another account's file.
  // False, with the reason in `lastOpenError()`, when the folder, the file,
  // the connection or the schema can't be made; no database is open then.
  bool initDatabase(const OptionalText& account);
  // The same in a given folder.
  bool initDatabaseInFolder(const std::filesystem::path& folder);
  void closeDatabase();
  bool isOpen() const;
  std::string lastOpenError() const;
  // The open database's file; empty when none is open.
  std::filesystem::path databasePath() const;

  // Sets one column of the rows whose key column equals the key value.
  // False without touching the database when either value is NULL.
  bool _updateTable(const std::string& table, const std::string& primaryKey, const SqlValue& keyValue,
                    const std::string& column, const SqlValue& value);
  // Deletes the rows whose column equals the value (NULL matches no row).
  bool _deleteTable(const std::string& table, const std::string& column, const SqlValue& value);

  // ---- Users (table User). Accounts are stored and looked up in lower case.
  bool addUsers(const RecordList<QZUser>& users);
  // Only the eight detail columns of rows that exist.
  bool updateUser(const RecordList<QZUser>& users);
  bool removeUser(const OptionalText& account);
  RecordList<QZUser> allQZUsers();
  // Hands the list to `callback` later, on the main loop.
  void getAllQZUsersWithFinishBlock(std::function<void(RecordList<QZUser>)> callback);
  std::shared_ptr<QZUser> getUserByAccount(const OptionalText& account);
  std::int32_t numOfUsers();

  // ---- Organisation units and roster views (table EnterpriseGroup).
  bool addEnterpriseOrgs(const RecordList<EnterpriseOrg>& orgs);
  // Drops the top-level views of a list type ("1" organisation, "2" roster)
  // before that list is asked for again. Sub-units (also type "2") stay:
  // each is replaced or dropped when its own parent's list is synchronised.
  bool deleteAllEnterpriseOrgs(const OptionalText& type);
  bool removeOrg(const OptionalText& orgID);
  RecordList<EnterpriseOrg> allEnterpriseOrgs();
  RecordList<EnterpriseOrg> enterpriseOrgWithParentID(const OptionalText& parentID);
  RecordList<EnterpriseOrg> enterpriseOrgWithEnterpriseID(const OptionalText& orgID);
  std::shared_ptr<EnterpriseOrg> getOrgByID(const OptionalText& orgID);

  // ---- Membership (table OrgUserRelationship, keyed by unit and account).
  bool addUserToEnterpriseOrgAndOrgID(const QZUser& user, const OptionalText& orgID);
  bool addUsersToEnterpriseOrgAndOrgID(const RecordList<QZUser>& users, const OptionalText& orgID);
  // Removes one user from one unit only; the user's other units and the
  // User row stay. What a stale entry of a synchronised list needs.
  bool removeUserFromEnterpriseOrg(const OptionalText& account, const OptionalText& orgID);
  // Ends the synchronisation of one received list in one write: stores the
  // listed users, makes their links the list's only member links, removes
  // the units stored under the list that it no longer names (with their
  // subtrees), and removes each user whose last link this dropped. Nothing
  // changes when it fails.
  struct ListSyncResult {
    bool ok = false;
    std::vector<std::string> removedAccounts;
    std::vector<std::string> removedUnitIDs;
  };
  ListSyncResult synchroniseList(const OptionalText& parentID, const RecordList<QZUser>& users,
                                 const std::vector<std::string>& listedUnitIDs);
  // Removes units that are gone from the server with their whole stored
  // subtree (the units below them and every member link under them) and the
  // users left without any link, in one write.
  ListSyncResult removeUnitSubtrees(const std::vector<std::string>& unitIDs);
  // The stored users that are members of the unit, with the membership's
  // `orgID` and `weight`; members without a User row are left out.
  RecordList<QZUser> userWithParentID(const OptionalText& orgID);
  // The accounts of those same members, in the same order, without reading
  // their records (a list screen that shows the directory's records).
  std::vector<std::string> memberAccountsWithParentID(const OptionalText& orgID);
  // Where the stored data stands: it moves with every write (one rolled
  // back too) and with every database opened or closed, so what a reader
  // read under an equal stamp is still what the store holds.
  struct ChangeStamp {
    std::uint64_t database = 0;
    std::int64_t changes = -1;
    bool operator==(const ChangeStamp&) const = default;
  };
  ChangeStamp changeStamp();
  // The accounts linked to the unit (its stored member links), users without a row included.
  std::vector<std::string> linkedAccounts(const OptionalText& orgID);
  // An otherwise empty user whose `orgID` is that of the account's last membership row.
  std::shared_ptr<QZUser> userWithUserID(const OptionalText& account);

  // ---- Groups (table 'Group') and view units (no such table: the two fail).
  bool addGroups(const RecordList<EnterpriseOrg>& groups);
  RecordList<QZGroup> allGroup();
  bool deleteAllGroup();
  bool addViewOrgs(const RecordList<EnterpriseOrg>& orgs);
  RecordList<EnterpriseOrg> allViewOrgs();

  // ---- Conversations (table Conversation).
  // A plain insert: a stored ID is refused (false, the row stays).
  bool addConversation(const Conversation& conversation);
  // A new conversation and its first message, in one write: both stored or neither.
  bool addConversationWithMessage(const Conversation& conversation, const Message& message);
  RecordList<Conversation> getAllConversations();
  std::shared_ptr<Conversation> getConversationWithID(const OptionalText& conversationID);
  // Single columns of every stored conversation, for the recounts and the
  // reload that need no whole rows (a row's dates cost most of its reading).
  std::vector<std::string> getAllConversationIDs();
  std::vector<std::int32_t> getAllUnreadMsgCounts();
  bool updateConvWithDate(const OptionalText& conversationID, const OptionalDate& date);
  bool increaseUnreadMsgCount(const OptionalText& conversationID);
  // Both of a new message's bookkeeping writes in one transaction: the last
  // time (unless none) and, when `countAsUnread`, one more unread message.
  bool updateConvWithDateAndIncreaseUnreadMsgCount(const OptionalText& conversationID, const OptionalDate& date,
                                                   bool countAsUnread);
  bool updateConversationWithUnreadMsgCount(const OptionalText& conversationID, std::int32_t count);
  bool updateConversationWithConName(const OptionalText& conversationID, const OptionalText& name);
  bool removeConversationID(const OptionalText& conversationID);

  // ---- Messages (table Message). Pages are ordered by (DateTime, rowid), so
  // messages of the same second keep their stored order and none is skipped.
  static constexpr std::int64_t kMessagePageSize = 10;
  // Values: conversation ID, limit.
  static const char* const kNewestMessagesQuery;
  // Values: conversation ID, the anchor's DateTime and rowid, limit.
  static const char* const kOlderMessagesQuery;
  // Values: conversation ID, the rowid to stay below, limit.
  static const char* const kOlderUndatedMessagesQuery;
  // Values: conversation ID.
  static const char* const kAllMessagesQuery;
  // Values: conversation ID, limit, offset.
  static const char* const kHistoryPageQuery;
  // One write for the whole list: all stored or none.
  bool addMessagesToConversation(const RecordList<Message>& messages, const OptionalText& conversationID);
  // A new message of a stored conversation with that conversation's
  // bookkeeping (the message's time as the last one, one more unread when
  // `countAsUnread`), all in one write.
  bool addMessageWithBookkeeping(const Message& message, const OptionalText& conversationID, bool countAsUnread);
  // A message of a conversation held in memory, written with the
  // conversation as memory holds it: its row added when the store has none,
  // else its last time and unread count set to memory's; all in one write.
  bool addMessageWithConversation(const Conversation& conversation, const Message& message);
  // What the body reader made of a received message's mixed body, kept for
  // the pages that show the message later: the body is stored whole, its
  // pieces are not. The copy of a read (none for a body too small to keep,
  // see ReadBodyCache) is made on any thread, with the read.
  static ReadBodyCache::Copy copyOfReadBody(const Message& read);
  void rememberReadBody(const std::string& messageID, ReadBodyCache::Copy copy);
  // The same read for each of the messages made from it.
  void rememberReadBody(std::vector<std::string> messageIDs, ReadBodyCache::Copy copy);
  // How many large mixed bodies the pages have read from their text since
  // the store was made: each one nothing kept answered for.
  std::size_t largeBodiesRead();
  bool updateMessageWithStatus(const OptionalText& messageID, std::uint64_t status);
  // Whether a message of that ID is stored, whichever conversation holds it.
  bool hasMessage(const std::string& messageID);
  // Stored, or remembered from a conversation whose messages were deleted
  // (`removeAllMessageByConversationID`; an older version kept those among
  // the control IDs): a delivery of it again is no new message.
  bool hadMessage(const std::string& messageID);
  // Records a received call- or group-control message's ID: whether it is
  // new to the account (none with no database open). The newest IDs are
  // kept, apart from the deleted messages'. (The table's name is older than
  // its group-control rows.)
  static constexpr std::int64_t kCallControlIDsKept = 1000;
  // How many of the newest IDs of deleted conversations' messages are kept.
  static constexpr std::int64_t kDeletedMessageIDsKept = 10000;
  std::optional<bool> noteCallControl(const std::string& messageID);
  bool hasCallControl(const std::string& messageID);
  // At termination: sending messages become failed, loading ones go back to
  // not fetched; nothing else changes.
  bool updateAllUploadingMsgToFailed();
  // Deletes the conversation's messages and remembers the newest of their
  // IDs (`hadMessage`), `kDeletedMessageIDsKept` over all deleted conversations.
  bool removeAllMessageByConversationID(const OptionalText& conversationID);
  std::int32_t numOfMessageWithConID(const OptionalText& conversationID);
  // The newest page of the conversation, oldest first.
  RecordList<Message> getMessagesWithId(const OptionalText& conversationID);
  // Up to `limit` messages stored before the given one, oldest first; empty
  // when the given message is not stored. Messages stored without a time
  // count as older than every dated one.
  RecordList<Message> getMessagesWithIdWithLastMessageID(const OptionalText& conversationID,
                                                         const OptionalText& messageID,
                                                         std::int64_t limit = kMessagePageSize);
  // Every message of the conversation, newest first.
  RecordList<Message> getRecordMessagesWithId(const OptionalText& conversationID);
  // Page `pageIndex` of the history cut into pages of `pageSize` from the
  // oldest message on, oldest first; empty for an index out of range.
  RecordList<Message> getRecordMessagesWithIdPageIndex(const OptionalText& conversationID, std::int64_t pageIndex,
                                                       std::int64_t pageSize = kMessagePageSize);

  // ---- The history viewer: pages and search over the messages of a
  // conversation stored up to a row ID (`upTo`, the highest one when the
  // viewer opened), so its page count and search stay those of that moment.
  // Pages follow the paging order above; a position is where a message
  // stands in it, so the next or previous page is one index step.
  struct StoredPosition {
    OptionalText dateTime;  // as stored; none sorts before every dated row
    std::int64_t rowid = 0;
    bool operator==(const StoredPosition&) const = default;
  };
  struct HistoryPage {
    RecordList<Message> messages;  // oldest first
    std::vector<StoredPosition> positions;  // one per message
  };
  // The conversation as stored now: the highest row ID of all messages (the
  // mark) and how many messages it holds, read together from the kept totals.
  struct HistoryExtent {
    std::int64_t upTo = 0;
    std::int64_t count = 0;
  };
  HistoryExtent historyExtent(const OptionalText& conversationID);
  std::int64_t lastMessageRowID();
  // Up to `limit` messages right after the position (from the oldest without one).
  HistoryPage historyPageAfter(const OptionalText& conversationID, const std::optional<StoredPosition>& after,
                               std::int64_t limit, std::int64_t upTo);
  // Up to `limit` messages right before the position (the newest without one).
  HistoryPage historyPageBefore(const OptionalText& conversationID, const std::optional<StoredPosition>& before,
                                std::int64_t limit, std::int64_t upTo);
  // Up to `limit` messages from the `offset`-th on.
  HistoryPage historyPageAtOffset(const OptionalText& conversationID, std::int64_t offset, std::int64_t limit,
                                  std::int64_t upTo);
  // The search: the messages whose content holds `text` as it is written
  // (case counts), in the paging order, a page of up to `limit` at a time
  // from after `after` (none: from the oldest message); an empty text finds
  // nothing. It runs on the store's queue a stretch of
  // `kSearchStretch` messages per task, so the statements of others go
  // between its stretches and a long history never holds the queue; a
  // search whose `cancelled` is set stops at its next stretch and its page
  // is never handed over. `done` gets the page on the main loop.
  static constexpr std::int64_t kSearchStretch = 4096;
  struct HistorySearchPage {
    RecordList<Message> messages;  // oldest first
    // Where the next page starts; none when the search reached the end.
    std::optional<StoredPosition> resumeAfter;
  };
  using SearchCancelled = std::shared_ptr<const std::atomic<bool>>;
  void searchHistoryPage(const OptionalText& conversationID, const std::string& text,
                         const std::optional<StoredPosition>& after, std::int64_t limit, std::int64_t upTo,
                         SearchCancelled cancelled, std::function<void(HistorySearchPage)> done);

  // ---- Announcements (table Announcement).
  bool addAnnouncement(const RecordList<Announcement>& announcements);
  RecordList<Announcement> loadAllAnnouncement();
  bool updateAnnouncementWithAnnIDAndContentAndCreateNameAndAttsAndisRead(const OptionalText& annID,
                                                                          const OptionalText& content,
                                                                          const OptionalText& createName,
                                                                          const OptionalText& attachInfo, bool isRead);
  bool updateAnnouncementReaded(const OptionalText& annID);
  bool hasAnnouncement(const std::string& annID);
  bool clearAllAnnouncement();
  // Every stored announcement replaced by the list, in one write: all or nothing.
  bool replaceAllAnnouncement(const RecordList<Announcement>& announcements);

  // ---- Downloaded files (table Attachment) and document folders.
  // A plain insert: a file stored already keeps its first row (false).
  bool addAttachmentWith(const Attachment& attachment);
  // The row of a document just written to the Document folder: it replaces
  // this document's row, and the rows of other documents kept under the
  // same name go (their file was overwritten), in one transaction.
  bool addDownloadedDocument(const Attachment& document);
  RecordList<Attachment> getAllDownLoadFile();
  std::shared_ptr<Attachment> getAttachmentWithID(const OptionalText& fileID);
  bool addDocumentFolder(const RecordList<DocumentFolder>& folders);

  // Makes every write committed so far durable: one commit with a full sync
  // of the write-ahead log, which holds them all (ordinary commits are not
  // synced one by one). True when done, and with no database open (nothing
  // was committed that could be lost).
  bool makeDurable();

  // The two ways every operation runs. `write` is one exclusive transaction,
  // committed only when `statements` returns true; with no database open it
  // fails. `read` runs `work` only when a database is open.
  bool write(const std::function<bool(SqliteDatabase&)>& statements);
  void read(const std::function<void(SqliteDatabase&)>& work);

 private:
  bool openOnQueue(const std::filesystem::path& folder);
  // One search in progress, and one stretch of it (on the store's queue).
  struct HistorySearchRun;
  void searchStretch(const std::shared_ptr<HistorySearchRun>& run);
  void finishSearch(const std::shared_ptr<HistorySearchRun>& run);
  // A read turned into records row by row, in SQLite's order.
  template <typename T>
  RecordList<T> readList(const std::string& sql, const std::vector<SqlValue>& values,
                         const std::function<std::shared_ptr<T>(const SqlRow&)>& toRecord) {
    RecordList<T> list;
    read([&](SqliteDatabase& db) {
      db.query(sql, values, [&](const SqlRow& row) { list.push_back(toRecord(row)); });
    });
    return list;
  }
  template <typename T>
  std::shared_ptr<T> readFirst(const std::string& sql, const std::vector<SqlValue>& values,
                               std::shared_ptr<T> (*toRecord)(const SqlRow&)) {
    auto list = readList<T>(sql, values, toRecord);
    return list.empty() ? nullptr : list.front();
  }

  platform::RunLoop& mainLoop_;
  std::unique_ptr<platform::SerialQueue> queue_;
  // The messages of a query, their mixed bodies read once it is done (as
  // `readBodies_` remembers them, when it does).
  RecordList<Message> readMessages(const std::string& sql, const std::vector<SqlValue>& values);
  // On the queue: reads the mixed bodies of the messages from `from` on.
  void readStoredBodies(const RecordList<Message>& messages, std::size_t from);

  // Touched only on `queue_`.
  std::unique_ptr<SqliteDatabase> db_;
  ReadBodyCache readBodies_;
  // Changed on `queue_` at every open and close, so work begun on one
  // database never goes on in the next one.
  std::atomic<std::uint64_t> dbGeneration_{0};
  // Expires with the store: work handed back through the main loop checks it.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  std::filesystem::path path_;
  std::string openError_;
};

}  // namespace data
