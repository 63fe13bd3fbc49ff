// The store's conversations and their messages.
#include <algorithm>
#include <cstdint>

#include "data/QZDAO.h"
#include "data/StoreRows.h"

namespace data {

namespace {

bool isNoneOrEmpty(const OptionalText& text) { return !text || text->empty(); }

const std::string kAddConversation =
    "INSERT INTO Conversation (ConversationID,ConversationName,UnreadMsgCount,LastDate,ConversationType,TalkID,"
    "Receiver) VALUES (?,?,?,?,?,?,?)";
// The same row, added only when the conversation is not stored.
const std::string kAddConversationIfMissing =
    "INSERT OR IGNORE INTO Conversation (ConversationID,ConversationName,UnreadMsgCount,LastDate,ConversationType,"
    "TalkID,Receiver) VALUES (?,?,?,?,?,?,?)";
const std::string kSetConversationState =
    "UPDATE Conversation SET LastDate = ?, UnreadMsgCount = ? WHERE ConversationID = ?";
const std::string kAddMessage =
    "INSERT  OR REPLACE INTO Message (MessageID,ConversationID,DestinationID,SenderID,SenderName,Direction,Status,"
    "DateTime,ContentType,MessageType,Content,MessageSendType,AttachmentName,AttachmentGuid,AttachmentSize,"
    "AttachmentType,AttachmentHost,TalkID,Receiver,IsDocFile) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
const std::string kIncreaseUnread =
    "UPDATE Conversation SET UnreadMsgCount =   UnreadMsgCount + 1 WHERE ConversationID = ?";
const std::string kUpdateLastDate = "UPDATE Conversation SET Lastdate = ? WHERE Conversationid = ?";
const std::string kUpdateLastDateAndIncreaseUnread =
    "UPDATE Conversation SET Lastdate = ?, UnreadMsgCount = UnreadMsgCount + 1 WHERE ConversationID = ?";
const std::string kAnchorOfMessage = "SELECT DateTime, rowid FROM Message WHERE MessageID = ?";

// The values of kAddMessage for a message filed under `conversationID`, with
// its date already in the stored form; its body, which may be megabytes, is
// bound where it stands (the message outlives the write).
std::vector<SqlValue> messageRow(const Message& m, const OptionalText& conversationID, SqlValue storedDate) {
  return {sqlText(m.messageID), sqlText(conversationID), sqlText(m.destinationID), sqlText(m.sendID),
          sqlText(m.senderName), sqlInt(static_cast<std::int64_t>(m.direction)),
          sqlInt(static_cast<std::int64_t>(m.status)), std::move(storedDate),
          sqlText(m.contextType), sqlInt(static_cast<std::int64_t>(m.msgType)), sqlTextView(m.content),
          sqlInt(static_cast<std::int64_t>(m.msgSendType)), sqlText(m.attachmentName),
          sqlText(m.attachmentGuid), sqlText(m.attachmentSize), sqlText(m.attachmentType),
          sqlText(m.attachmentHost), sqlText(m.talkId), sqlText(m.receiver), sqlInt(m.isDocFile ? 1 : 0)};
}

}  // namespace

// Pages walk the (ConversationID, DateTime) index; rowid breaks ties within
// one second in the order the messages were stored.
const char* const QZDAO::kNewestMessagesQuery =
    "SELECT * FROM Message WHERE ConversationID = ? ORDER BY DateTime DESC, rowid DESC LIMIT ?";
const char* const QZDAO::kOlderMessagesQuery =
    "SELECT * FROM Message WHERE ConversationID = ? AND (DateTime, rowid) < (?, ?) "
    "ORDER BY DateTime DESC, rowid DESC LIMIT ?";
// Rows stored without a time sort as the oldest (SQLite orders NULL first);
// the keyset above never reaches them, so they are paged by rowid alone.
const char* const QZDAO::kOlderUndatedMessagesQuery =
    "SELECT * FROM Message WHERE ConversationID = ? AND DateTime IS NULL AND rowid < ? "
    "ORDER BY rowid DESC LIMIT ?";
const char* const QZDAO::kAllMessagesQuery =
    "SELECT * FROM Message WHERE ConversationID = ? ORDER BY DateTime DESC, rowid DESC";
const char* const QZDAO::kHistoryPageQuery =
    "SELECT * FROM Message WHERE ConversationID = ? ORDER BY DateTime ASC, rowid ASC LIMIT ? OFFSET ?";

namespace {
std::vector<SqlValue> conversationRow(const Conversation& c) {
  return {sqlText(c.conversationID), sqlText(c.conversationName), sqlInt(c.unreadMsgCount),
          StoreRows::dateValue(c.lastMsgDateTime), sqlInt(c.conversationType), sqlText(c.talkid),
          sqlText(c.receiver)};
}
}  // namespace

// Runs the plain INSERT as the only statement in one write and returns that write's result, so a
// constraint conflict with a stored conversation is reported as false rather than ignored.
bool QZDAO::addConversation(const Conversation& c) {
  return write([&](SqliteDatabase& db) { return db.run(kAddConversation, conversationRow(c)); });
}

// Both inserts run inside one write callback, and `&&` skips the message insert when the
// conversation insert fails; the message is filed under `c.conversationID`, not under any ID the
// message carries.
bool QZDAO::addConversationWithMessage(const Conversation& c, const Message& m) {
  return write([&](SqliteDatabase& db) {
    return db.run(kAddConversation, conversationRow(c)) &&
           db.run(kAddMessage, messageRow(m, c.conversationID, StoreRows::dateValue(m.dateTime)));
  });
}

RecordList<Conversation> QZDAO::getAllConversations() {
  return readList<Conversation>("SELECT * FROM Conversation", {}, &StoreRows::rsToConversation);
}

// Rows whose ConversationID is NULL are skipped, so the result can hold fewer entries than the
// table has rows.
std::vector<std::string> QZDAO::getAllConversationIDs() {
  std::vector<std::string> ids;
  read([&](SqliteDatabase& db) {
    db.query("SELECT ConversationID FROM Conversation", {}, [&](const SqlRow& row) {
      if (auto id = row.text("ConversationID")) ids.push_back(std::move(*id));
    });
  });
  return ids;
}

// Pushes one int32 per Conversation row, NULL counts included as whatever `row.int32` yields for
// them.
std::vector<std::int32_t> QZDAO::getAllUnreadMsgCounts() {
  std::vector<std::int32_t> counts;
  read([&](SqliteDatabase& db) {
    db.query("SELECT UnreadMsgCount FROM Conversation", {},
             [&](const SqlRow& row) { counts.push_back(row.int32("UnreadMsgCount")); });
  });
  return counts;
}

std::shared_ptr<Conversation> QZDAO::getConversationWithID(const OptionalText& conversationID) {
  return readFirst<Conversation>("SELECT * FROM Conversation where ConversationID = ?", {sqlText(conversationID)},
                                 &StoreRows::rsToConversation);
}

// Rewrites only Lastdate through `_updateTable`, keyed on the conversation ID; the unread count is
// left as stored.
bool QZDAO::updateConvWithDate(const OptionalText& conversationID, const OptionalDate& date) {
  return _updateTable("Conversation", "Conversationid", sqlText(conversationID), "Lastdate",
                      StoreRows::dateValue(date));
}

// An absent or empty ID returns false without opening a write; otherwise the count is raised
// inside SQL, so no earlier read of its value is needed.
bool QZDAO::increaseUnreadMsgCount(const OptionalText& conversationID) {
  if (isNoneOrEmpty(conversationID)) return false;
  return write([&](SqliteDatabase& db) {
    return db.run(kIncreaseUnread, {*conversationID});
  });
}

bool QZDAO::updateConvWithDateAndIncreaseUnreadMsgCount(const OptionalText& conversationID, const OptionalDate& date,
                                                        bool countAsUnread) {
  if (!conversationID) return false;
  // An absent date leaves the stored one; an empty ID counts nothing.
  std::int64_t increase = countAsUnread && !conversationID->empty() ? 1 : 0;
  // With nothing to change the call succeeds without a write. For example, a `date` of none,
  // `countAsUnread` true and an ID of "" give an increase of 0, so it returns true.
  if (!date && increase == 0) return true;
  return write([&](SqliteDatabase& db) {
    // `coalesce` keeps the stored Lastdate when the bound date is NULL. For example, no date with
    // an increase of 1 only adds one to UnreadMsgCount.
    return db.run(
        "UPDATE Conversation SET Lastdate = coalesce(?, Lastdate), UnreadMsgCount = UnreadMsgCount + ? "
        "WHERE ConversationID = ?",
        {StoreRows::dateValue(date), sqlInt(increase), *conversationID});
  });
}

// Sets the count to `count` outright rather than adding to it; an absent or empty ID returns false
// with no write.
bool QZDAO::updateConversationWithUnreadMsgCount(const OptionalText& conversationID, std::int32_t count) {
  if (isNoneOrEmpty(conversationID)) return false;
  return _updateTable("Conversation", "ConversationID", *conversationID, "UnreadMsgCount", sqlInt(count));
}

bool QZDAO::updateConversationWithConName(const OptionalText& conversationID, const OptionalText& name) {
  if (isNoneOrEmpty(conversationID)) return false;
  return _updateTable("Conversation", "ConversationID", *conversationID, "ConversationName", sqlText(name));
}

bool QZDAO::removeConversationID(const OptionalText& conversationID) {
  return _deleteTable("Conversation", "ConversationID", sqlText(conversationID));
}

// Files every message under `conversationID`, whatever the message itself names; null entries are
// skipped, and the loop stops at the first failed insert and returns false.
bool QZDAO::addMessagesToConversation(const RecordList<Message>& messages, const OptionalText& conversationID) {
  return write([&](SqliteDatabase& db) {
    for (const auto& message : messages) {
      if (!message) continue;
      const Message& m = *message;
      if (!db.run(kAddMessage, messageRow(m, conversationID, StoreRows::dateValue(m.dateTime)))) {
        return false;
      }
    }
    return true;
  });
}

bool QZDAO::addMessageWithBookkeeping(const Message& message, const OptionalText& conversationID,
                                      bool countAsUnread) {
  if (!conversationID) return false;
  return write([&](SqliteDatabase& db) {
    // A received message is the store's most frequent write: one update of
    // the conversation and the date formatted once.
    const Message& m = message;
    // An empty ID counts nothing here either, the same rule as
    // `updateConvWithDateAndIncreaseUnreadMsgCount`.
    const bool count = countAsUnread && !conversationID->empty();
    SqlValue date = StoreRows::dateValue(m.dateTime);
    bool booked = true;
    // At most one conversation update runs. Dated and counted use the combined statement, dated
    // alone sets only the date, and counted alone only raises the count; with neither, `booked`
    // stays true and only the message is added.
    if (m.dateTime && count) booked = db.run(kUpdateLastDateAndIncreaseUnread, {date, *conversationID});
    else if (m.dateTime) booked = db.run(kUpdateLastDate, {date, *conversationID});
    else if (count) booked = db.run(kIncreaseUnread, {*conversationID});
    // `date` is moved into the message row only after the update has bound it, and the message is
    // inserted only when the bookkeeping succeeded.
    return booked && db.run(kAddMessage, messageRow(m, conversationID, std::move(date)));
  });
}

// Works whether or not the conversation is stored. The ignored insert guarantees a row, and the
// next statement then overwrites its date and unread count with `c`'s values. For example, a
// stored count of 3 and a `c.unreadMsgCount` of 5 end as 5, not 8.
bool QZDAO::addMessageWithConversation(const Conversation& c, const Message& m) {
  if (!c.conversationID) return false;
  return write([&](SqliteDatabase& db) {
    return db.run(kAddConversationIfMissing, conversationRow(c)) &&
           db.run(kSetConversationState,
                  {StoreRows::dateValue(c.lastMsgDateTime), sqlInt(c.unreadMsgCount), *c.conversationID}) &&
           db.run(kAddMessage, messageRow(m, c.conversationID, StoreRows::dateValue(m.dateTime)));
  });
}

// The unsigned status is cast to int64 before binding.
bool QZDAO::updateMessageWithStatus(const OptionalText& messageID, std::uint64_t status) {
  return _updateTable("Message", "MessageID", sqlText(messageID), "Status", sqlInt(static_cast<std::int64_t>(status)));
}

// Moves in-flight states on, Sending to Failed and Loading to New; the first statement must
// succeed for the second to run.
bool QZDAO::updateAllUploadingMsgToFailed() {
  return write([](SqliteDatabase& db) {
    return db.run("UPDATE Message SET Status = ? WHERE Status = ?",
                  {sqlInt(MsgStatusFailed), sqlInt(MsgStatusSending)}) &&
           db.run("UPDATE Message SET Status = ? WHERE Status = ?", {sqlInt(MsgStatusNew), sqlInt(MsgStatusLoading)});
  });
}

bool QZDAO::removeAllMessageByConversationID(const OptionalText& conversationID) {
  return write([&](SqliteDatabase& db) {
    // The newest IDs are remembered, the oldest of them first, so a message
    // delivered again does not bring the deleted messages back.
    // Apart from the control IDs: neither crowds the other out.
    return db.run("INSERT OR IGNORE INTO DeletedMessageSeen (MessageID) SELECT MessageID FROM "
                  "(SELECT MessageID, rowid AS r FROM Message WHERE ConversationID = ? AND MessageID IS NOT NULL "
                  "ORDER BY r DESC LIMIT ?) ORDER BY r",
                  {sqlText(conversationID), kDeletedMessageIDsKept}) &&
           db.run("DELETE FROM DeletedMessageSeen WHERE rowid <= (SELECT max(rowid) FROM DeletedMessageSeen) - ?",
                  {kDeletedMessageIDsKept}) &&
           db.run("DELETE FROM Message WHERE ConversationID = ?", {sqlText(conversationID)});
  });
}

// `found` is set by the row callback, so any matching row makes this true and no row leaves it
// false.
bool QZDAO::hasMessage(const std::string& messageID) {
  bool found = false;
  read([&](SqliteDatabase& db) {
    db.query("SELECT 1 FROM Message WHERE MessageID = ?", {messageID}, [&](const SqlRow&) { found = true; });
  });
  return found;
}

bool QZDAO::hadMessage(const std::string& messageID) {
  bool found = false;
  read([&](SqliteDatabase& db) {
    // The numbered parameter ?1 binds the one value into all three selects, so the result is true
    // when any of Message, DeletedMessageSeen or CallControlSeen holds the ID.
    db.query("SELECT 1 FROM Message WHERE MessageID = ?1 UNION ALL SELECT 1 FROM DeletedMessageSeen WHERE "
             "MessageID = ?1 UNION ALL SELECT 1 FROM CallControlSeen WHERE MessageID = ?1",
             {messageID}, [&](const SqlRow&) { found = true; });
  });
  return found;
}

bool QZDAO::hasCallControl(const std::string& messageID) {
  bool found = false;
  read([&](SqliteDatabase& db) {
    db.query("SELECT 1 FROM CallControlSeen WHERE MessageID = ?", {messageID}, [&](const SqlRow&) { found = true; });
  });
  return found;
}

// Returns nullopt when the write fails, true when the ID was newly recorded and false when it was
// already there.
std::optional<bool> QZDAO::noteCallControl(const std::string& messageID) {
  bool fresh = false;
  const bool written = write([&](SqliteDatabase& db) {
    if (!db.run("INSERT OR IGNORE INTO CallControlSeen (MessageID) VALUES (?)", {messageID})) return false;
    // `changes()` is 1 only when INSERT OR IGNORE actually added a row, which tells a new ID from
    // a repeat.
    fresh = db.changes() == 1;
    // The table is trimmed only after a new insert, keeping the `kCallControlIDsKept` highest
    // rowids by the same arithmetic as DeletedMessageSeen.
    return !fresh || db.run("DELETE FROM CallControlSeen WHERE rowid <= (SELECT max(rowid) FROM CallControlSeen) - ?",
                            {kCallControlIDsKept});
  });
  if (!written) return std::nullopt;
  return fresh;
}

std::int32_t QZDAO::numOfMessageWithConID(const OptionalText& conversationID) {
  std::int32_t count = 0;
  read([&](SqliteDatabase& db) {
    db.query("SELECT count(*) FROM Message Where ConversationID = ?", {sqlText(conversationID)},
             [&](const SqlRow& row) { count = static_cast<std::int32_t>(row.int64At(0)); });
  });
  return count;
}

RecordList<Message> QZDAO::readMessages(const std::string& sql, const std::vector<SqlValue>& values) {
  RecordList<Message> messages;
  read([&](SqliteDatabase& db) {
    db.query(sql, values, [&](const SqlRow& row) { messages.push_back(StoreRows::rsToStoredMessage(row)); });
    // Bodies are loaded inside the same read callback, right after the rows are mapped.
    readStoredBodies(messages, 0);
  });
  return messages;
}

// Dereferences each entry from `from` on, so those entries must be non-null; `from` lets a caller
// load only the tail it appended.
void QZDAO::readStoredBodies(const RecordList<Message>& messages, std::size_t from) {
  for (std::size_t i = from; i < messages.size(); ++i) StoreRows::readStoredBody(*messages[i], &readBodies_);
}

ReadBodyCache::Copy QZDAO::copyOfReadBody(const Message& read) {
  // An empty Copy is returned for anything but a mixed message with an ID that
  // `ReadBodyCache::worthKeeping` accepts.
  if (read.msgType != MsgTypeMixed || !read.messageID || !ReadBodyCache::worthKeeping(read)) return {};
  // A mixed read leaves its body, and so every input of the reader, as it was.
  return ReadBodyCache::copyOf(ReadBodyCache::inputsOf(read), read, true);
}

void QZDAO::rememberReadBody(const std::string& messageID, ReadBodyCache::Copy copy) {
  if (copy.empty()) return;
  // Queued ahead of any page that could show the message; the main thread
  // does not wait for it to be kept. Never kept in the next account's store.
  queue_->async([this, messageID, copy = std::move(copy), generation = dbGeneration_.load()]() mutable {
    if (db_ && dbGeneration_ == generation) readBodies_.remember(messageID, std::move(copy));
  });
}

void QZDAO::rememberReadBody(std::vector<std::string> messageIDs, ReadBodyCache::Copy copy) {
  if (copy.empty() || messageIDs.empty()) return;
  // The one copy is kept for all the IDs; the lambda is not mutable, so `copy` is passed as const
  // rather than moved.
  queue_->async([this, messageIDs = std::move(messageIDs), copy = std::move(copy),
                 generation = dbGeneration_.load()] {
    if (db_ && dbGeneration_ == generation) readBodies_.remember(messageIDs, copy);
  });
}

std::size_t QZDAO::largeBodiesRead() {
  std::size_t read = 0;
  // `sync` waits its turn on the queue, so the count reflects every remember task queued before
  // this call.
  queue_->sync([&] { read = readBodies_.unanswered(); });
  return read;
}

RecordList<Message> QZDAO::getMessagesWithId(const OptionalText& conversationID) {
  // Fetches the newest page, then reverses it so the result runs oldest first.
  auto page = readMessages(kNewestMessagesQuery, {sqlText(conversationID), sqlInt(kMessagePageSize)});
  std::reverse(page.begin(), page.end());
  return page;
}

RecordList<Message> QZDAO::getMessagesWithIdWithLastMessageID(const OptionalText& conversationID,
                                                              const OptionalText& messageID, std::int64_t limit) {
  RecordList<Message> page;
  // A non-positive limit, or a message ID with no stored row, gives an empty page.
  if (limit <= 0) return page;
  read([&](SqliteDatabase& db) {
    struct Anchor {
      OptionalText dateTime;
      std::int64_t rowid = 0;
    };
    std::optional<Anchor> anchor;
    db.query(kAnchorOfMessage, {sqlText(messageID)},
             [&](const SqlRow& row) { anchor = Anchor{row.text("DateTime"), row.int64At(1)}; });
    if (!anchor) return;
    auto take = [&](const SqlRow& row) { page.push_back(StoreRows::rsToStoredMessage(row)); };
    // Older dated rows first, then (being older still) the undated ones.
    std::int64_t undatedBefore = anchor->rowid;
    if (anchor->dateTime) {
      db.query(kOlderMessagesQuery, {sqlText(conversationID), *anchor->dateTime, anchor->rowid, sqlInt(limit)}, take);
      // Any undated row is older than a dated anchor, so the rowid bound is lifted to INT64_MAX;
      // an undated anchor keeps its own rowid. For example, an anchor at rowid 40 admits undated
      // rows below 40.
      undatedBefore = INT64_MAX;
    }
    // The undated query fills what the dated one left. For example, a limit of 20 with 12 dated
    // rows found asks for at most 8 undated rows.
    const auto left = limit - static_cast<std::int64_t>(page.size());
    if (left > 0) db.query(kOlderUndatedMessagesQuery, {sqlText(conversationID), undatedBefore, sqlInt(left)}, take);
    readStoredBodies(page, 0);
  });
  // Reversed so the page runs oldest first, like `getMessagesWithId`.
  std::reverse(page.begin(), page.end());
  return page;
}

RecordList<Message> QZDAO::getRecordMessagesWithId(const OptionalText& conversationID) {
  // Every message, newest first and not reversed, with bodies loaded.
  return readMessages(kAllMessagesQuery, {sqlText(conversationID)});
}

RecordList<Message> QZDAO::getRecordMessagesWithIdPageIndex(const OptionalText& conversationID,
                                                            std::int64_t pageIndex, std::int64_t pageSize) {
  // A negative index, a non-positive size, or a product too large for int64 gives an empty list.
  // For example, index 2 with size 50 reads from offset 100, oldest first.
  if (pageIndex < 0 || pageSize <= 0 || pageIndex > INT64_MAX / pageSize) return {};
  return readMessages(kHistoryPageQuery, {sqlText(conversationID), sqlInt(pageSize), sqlInt(pageIndex * pageSize)});
}

}  // namespace data
