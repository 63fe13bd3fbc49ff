#include "data/StoreSchema.h"

namespace data {

// The runs of blanks are part of the statements as the system writes them.
const std::array<StoreSchema::Table, 9> StoreSchema::kTables = {{
    {"Announcement",
     "CREATE TABLE IF NOT EXISTS Announcement (     AnnID varchar PRIMARY KEY,     Subject varchar,    CreateAccount varchar,    CreateName varchar,    Content varchar,    Attachments varchar,    CreateDate varchar,    isRead blob,    AnnType integer     )"},
    {"Attachment",
     "CREATE TABLE IF NOT EXISTS Attachment (     AttID varchar PRIMARY KEY,AttName varchar,AttSize varchar,     AttType varchar,isDocFile blob,AttCreater varchar,    AttCreateDate varchar,AttModifyDate varchar)"},
    {"Conversation",
     "CREATE TABLE IF NOT EXISTS Conversation (     ConversationID VARCHAR PRIMARY KEY NOT NULL, ConversationName VARCHAR,    UnreadMsgCount INTEGER, LastDate VARCHAR,    ConversationType INTEGER, TalkID VARCHAR, Receiver VARCHAR)"},
    {"DocumentFolder",
     "CREATE TABLE IF NOT EXISTS DocumentFolder (     ObjID VARCHAR PRIMARY KEY, Type VARCHAR, Style VARCHAR, Name VARCHAR,     Ace VARCHAR, DispName VARCHAR, RootSize VARCHAR, UserdSize VARCHAR)"},
    {"EnterpriseGroup",
     "CREATE TABLE IF NOT EXISTS EnterpriseGroup (     EnterpriseID VARCHAR PRIMARY KEY NOT NULL,     EnterpriseName VARCHAR, ParentID VARCHAR, TimeTag VARCHAR,     Weight SMALLINT, EnterpriseType VARCHAR, ItemIndex varchar)"},
    {"Group",
     "CREATE TABLE IF NOT EXISTS 'Group' (                                           GroupID varchar PRIMARY KEY NOT NULL,                                           GroupName varchar                                           )"},
    {"Message",
     "CREATE TABLE IF NOT EXISTS Message (     MessageID VARCHAR PRIMARY KEY, DestinationID VARCHAR, SenderID VARCHAR, SenderName VARCHAR,     Direction BOOLEAN, Status INTEGER, DateTime VARCHAR, ContentType VARCHAR, MessageType INTEGER,     Content VARCHAR, ConversationID VARCHAR, MessageSendType INTEGER, AttachmentName VARCHAR,     AttachmentGuid VARCHAR, AttachmentSize VARCHAR, AttachmentType VARCHAR, AttachmentHost VARCHAR,    TalkID VARCHAR, Receiver VARCHAR, IsDocFile boolean)"},
    {"OrgUserRelationship",
     "CREATE TABLE IF NOT EXISTS OrgUserRelationship (     OrgID VARCHAR, UserID VARCHAR, weight INTEGER,PRIMARY KEY(OrgID,UserID))"},
    {"User",
     "CREATE TABLE IF NOT EXISTS User (     UserID VARCHAR, UserAccount VARCHAR PRIMARY KEY NOT NULL, UserName VARCHAR,     Signature VARCHAR, JobInfo VARCHAR, DeptInfo VARCHAR, OfficePhone VARCHAR,     MobilePhone VARCHAR, Email VARCHAR, AvatarName VARCHAR, GroupParentID VARCHAR,     EnterpriseParentID VARCHAR, PinyinSpell VARCHAR, timetag VARCHAR,      weight SMALLINT, ItemIndex varchar, Birthday varchar, Sex integer, ShowMobile BOOLEAN     )"},
}};

const char* const StoreSchema::kMessagePagingIndex =
    "CREATE INDEX IF NOT EXISTS MessageConversationDateTime ON Message (ConversationID, DateTime)";
const char* const StoreSchema::kMessageCountTable =
    "CREATE TABLE IF NOT EXISTS MessageCount (ConversationID VARCHAR PRIMARY KEY NOT NULL, Total INTEGER NOT NULL)";
// Messages are written with INSERT OR REPLACE, whose removal of the row it
// replaces fires no delete trigger (recursive triggers are off), so the
// insert takes the replaced row off its conversation's total first. A plain
// INSERT that fails on the key undoes that with the rest of its statement.
const std::array<const char*, 4> StoreSchema::kMessageCountTriggers = {
    "CREATE TRIGGER IF NOT EXISTS MessageCountReplaced BEFORE INSERT ON Message BEGIN "
    "UPDATE MessageCount SET Total = Total - 1 "
    "WHERE ConversationID = (SELECT ConversationID FROM Message WHERE MessageID = NEW.MessageID); END",
    "CREATE TRIGGER IF NOT EXISTS MessageCountInserted AFTER INSERT ON Message "
    "WHEN NEW.ConversationID IS NOT NULL BEGIN "
    "INSERT INTO MessageCount (ConversationID, Total) VALUES (NEW.ConversationID, 1) "
    "ON CONFLICT (ConversationID) DO UPDATE SET Total = Total + 1; END",
    "CREATE TRIGGER IF NOT EXISTS MessageCountDeleted AFTER DELETE ON Message BEGIN "
    "UPDATE MessageCount SET Total = Total - 1 WHERE ConversationID = OLD.ConversationID; END",
    "CREATE TRIGGER IF NOT EXISTS MessageCountMoved AFTER UPDATE OF ConversationID ON Message "
    "WHEN OLD.ConversationID IS NOT NEW.ConversationID BEGIN "
    "UPDATE MessageCount SET Total = Total - 1 WHERE ConversationID = OLD.ConversationID; "
    "INSERT INTO MessageCount (ConversationID, Total) SELECT NEW.ConversationID, 1 "
    "WHERE NEW.ConversationID IS NOT NULL ON CONFLICT (ConversationID) DO UPDATE SET Total = Total + 1; END",
};
const char* const StoreSchema::kMessageCountFill =
    "INSERT INTO MessageCount (ConversationID, Total) SELECT ConversationID, count(*) FROM Message "
    "WHERE ConversationID IS NOT NULL GROUP BY ConversationID";
const char* const StoreSchema::kMessageSpanTable =
    "CREATE TABLE IF NOT EXISTS MessageSpanCount (ConversationID VARCHAR NOT NULL, Level INTEGER NOT NULL, "
    "Start VARCHAR NOT NULL, Total INTEGER NOT NULL, PRIMARY KEY (ConversationID, Level, Start)) WITHOUT ROWID";
// A dated message counts in its day (level 1, the time's first 10
// characters) and its minute (level 2, the first 16). A span's key is a
// prefix of the times it counts, so the spans sort as their messages do.
// Each statement finds its one row by the key: the triggers cost a write a
// few index steps.
#define KVX_SPAN_ADD(row, level, length)                                                                \
  "INSERT INTO MessageSpanCount (ConversationID, Level, Start, Total) SELECT " row ".ConversationID, " \
  level ", substr(" row ".DateTime, 1, " length "), 1 WHERE " row ".ConversationID IS NOT NULL AND " row  \
  ".DateTime IS NOT NULL ON CONFLICT (ConversationID, Level, Start) DO UPDATE SET Total = Total + 1; "
#define KVX_SPAN_TAKE(row, level, length)                                                       \
  "UPDATE MessageSpanCount SET Total = Total - 1 WHERE ConversationID = " row ".ConversationID " \
  "AND Level = " level " AND Start = substr(" row ".DateTime, 1, " length "); "
#define KVX_REPLACED_SPAN_TAKE(level, length)                                                          \
  "UPDATE MessageSpanCount SET Total = Total - 1 WHERE ConversationID = "                            \
  "(SELECT ConversationID FROM Message WHERE MessageID = NEW.MessageID) AND Level = " level " AND " \
  "Start = (SELECT substr(DateTime, 1, " length ") FROM Message WHERE MessageID = NEW.MessageID); "
// As for the totals, the row an INSERT OR REPLACE replaces is taken off
// before the insert.
const std::array<const char*, 4> StoreSchema::kMessageSpanTriggers = {
    "CREATE TRIGGER IF NOT EXISTS MessageSpanReplaced BEFORE INSERT ON Message "
    "WHEN EXISTS (SELECT 1 FROM Message WHERE MessageID = NEW.MessageID) BEGIN " KVX_REPLACED_SPAN_TAKE("1", "10")
        KVX_REPLACED_SPAN_TAKE("2", "16") "END",
    "CREATE TRIGGER IF NOT EXISTS MessageSpanInserted AFTER INSERT ON Message "
    "WHEN NEW.ConversationID IS NOT NULL AND NEW.DateTime IS NOT NULL BEGIN " KVX_SPAN_ADD("NEW", "1", "10")
        KVX_SPAN_ADD("NEW", "2", "16") "END",
    "CREATE TRIGGER IF NOT EXISTS MessageSpanDeleted AFTER DELETE ON Message "
    "WHEN OLD.DateTime IS NOT NULL BEGIN " KVX_SPAN_TAKE("OLD", "1", "10") KVX_SPAN_TAKE("OLD", "2", "16") "END",
    "CREATE TRIGGER IF NOT EXISTS MessageSpanMoved AFTER UPDATE OF ConversationID, DateTime ON Message "
    "WHEN OLD.ConversationID IS NOT NEW.ConversationID OR OLD.DateTime IS NOT NEW.DateTime BEGIN "
    KVX_SPAN_TAKE("OLD", "1", "10") KVX_SPAN_TAKE("OLD", "2", "16") KVX_SPAN_ADD("NEW", "1", "10")
        KVX_SPAN_ADD("NEW", "2", "16") "END",
};
#undef KVX_SPAN_ADD
#undef KVX_SPAN_TAKE
#undef KVX_REPLACED_SPAN_TAKE
const std::array<const char*, 2> StoreSchema::kMessageSpanFill = {
    "INSERT INTO MessageSpanCount (ConversationID, Level, Start, Total) SELECT ConversationID, 1, "
    "substr(DateTime, 1, 10) AS Day, count(*) FROM Message WHERE ConversationID IS NOT NULL AND DateTime IS NOT NULL "
    "GROUP BY ConversationID, Day",
    "INSERT INTO MessageSpanCount (ConversationID, Level, Start, Total) SELECT ConversationID, 2, "
    "substr(DateTime, 1, 16) AS Minute, count(*) FROM Message WHERE ConversationID IS NOT NULL "
    "AND DateTime IS NOT NULL GROUP BY ConversationID, Minute",
};
const char* const StoreSchema::kCallControlSeenTable =
    "CREATE TABLE IF NOT EXISTS CallControlSeen (MessageID VARCHAR PRIMARY KEY NOT NULL)";
const char* const StoreSchema::kDeletedMessageSeenTable =
    "CREATE TABLE IF NOT EXISTS DeletedMessageSeen (MessageID VARCHAR PRIMARY KEY NOT NULL)";
const char* const StoreSchema::kReadBodyTable =
    "CREATE TABLE IF NOT EXISTS ReadBody (MessageID VARCHAR PRIMARY KEY NOT NULL, InputSize INTEGER NOT NULL, "
    "InputHash INTEGER NOT NULL, Form VARCHAR NOT NULL)";
const char* const StoreSchema::kReadBodyTrigger =
    "CREATE TRIGGER IF NOT EXISTS ReadBodyDeleted AFTER DELETE ON Message BEGIN "
    "DELETE FROM ReadBody WHERE MessageID = OLD.MessageID; END";
const char* const StoreSchema::kDurableCommitTable = "CREATE TABLE IF NOT EXISTS DurableCommit (Turn INTEGER NOT NULL)";
const char* const StoreSchema::kShowMobileProbe = "select ShowMobile from User";
const char* const StoreSchema::kShowMobileAlter = "ALTER TABLE User ADD ShowMobile BOOLEAN;";

namespace {
bool tableExists(SqliteDatabase& db, const char* name) {
  bool exists = false;
  db.query("SELECT 1 FROM sqlite_master WHERE type = ? AND name = ?", {std::string("table"), std::string(name)},
           [&](const SqlRow&) { exists = true; });
  return exists;
}

bool keepMessageCounts(SqliteDatabase& db) {
  const bool counted = tableExists(db, "MessageCount");
  if (!db.execute(StoreSchema::kMessageCountTable)) return false;
  for (const char* trigger : StoreSchema::kMessageCountTriggers) {
    if (!db.execute(trigger)) return false;
  }
  return counted || db.execute(StoreSchema::kMessageCountFill);
}

bool keepMessageSpans(SqliteDatabase& db) {
  const bool counted = tableExists(db, "MessageSpanCount");
  if (!db.execute(StoreSchema::kMessageSpanTable)) return false;
  for (const char* trigger : StoreSchema::kMessageSpanTriggers) {
    if (!db.execute(trigger)) return false;
  }
  if (counted) return true;
  for (const char* fill : StoreSchema::kMessageSpanFill) {
    if (!db.execute(fill)) return false;
  }
  return true;
}
}  // namespace

bool StoreSchema::isUpdataUserTable(SqliteDatabase& db) {
  // A new database has no User table yet; its creation below brings the column.
  return tableExists(db, "User") && !db.canPrepare(kShowMobileProbe);
}

bool StoreSchema::alertUserTable(SqliteDatabase& db) {
  if (!isUpdataUserTable(db)) return true;
  return db.execute(kShowMobileAlter);
}

bool StoreSchema::uodateDataBaseStructe(SqliteDatabase& db) { return alertUserTable(db); }

bool StoreSchema::createTables(SqliteDatabase& db) {
  return db.transaction([&] {
    if (!uodateDataBaseStructe(db)) return false;
    for (const Table& table : kTables) {
      if (!db.execute(table.createStatement)) return false;
    }
    return db.execute(kMessagePagingIndex) && keepMessageCounts(db) && keepMessageSpans(db) &&
           db.execute(kCallControlSeenTable) && db.execute(kDeletedMessageSeenTable) &&
           db.execute(kReadBodyTable) && db.execute(kReadBodyTrigger) &&
           db.execute(kDurableCommitTable) &&
           db.execute("INSERT INTO DurableCommit (Turn) SELECT 0 WHERE NOT EXISTS (SELECT 1 FROM DurableCommit)");
  });
}

}  // namespace data
