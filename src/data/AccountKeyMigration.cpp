/*
 * Upgrades an account database's stored accounts and conversation keys in numbered steps inside
 * one SQLite transaction, recording progress in user_version. run registers the SQL functions
 * account_key and directory_key for its duration. It then merges one-to-one conversations whose
 * IDs meet under a key, rewrites message accounts, deduplicates User and OrgUserRelationship rows,
 * moves temporary groups to keys of their own and merges again. Each helper first reads its rows
 * into memory, then issues its writes, and returns false at the first failing statement so the
 * whole transaction rolls back.
 */
#include "data/AccountKeyMigration.h"

#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/AccountKey.h"
#include "data/TemporaryGroupKey.h"
#include "platform/Logger.h"

namespace data {

namespace {

using KeyRule = std::string (*)(std::string_view);

// Adapts a C++ key rule to an SQLite scalar function of one argument.
template <KeyRule rule>
void keyOfValue(sqlite3_context* context, int /*count*/, sqlite3_value** values) {
  // NULL maps to NULL, so the IS NOT filters in run leave NULL columns untouched.
  if (sqlite3_value_type(values[0]) == SQLITE_NULL) {
    sqlite3_result_null(context);
    return;
  }
  // The text is fetched before its byte count, so the count is that of the UTF-8 form.
  const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(values[0]));
  const std::string key = rule(std::string_view(text ? text : "", static_cast<std::size_t>(sqlite3_value_bytes(values[0]))));
  // SQLITE_TRANSIENT makes SQLite copy the result, since key dies when the function returns.
  sqlite3_result_text(context, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

// The SQL functions account_key() and directory_key() while the migration runs.
class KeyFunctions {
 public:
  explicit KeyFunctions(SqliteDatabase& db) : db_(db.handle()) {
    // DETERMINISTIC lets SQLite reuse a result for equal arguments; if the first registration
    // fails, the second is not tried and ok_ stays false.
    ok_ = sqlite3_create_function_v2(db_, "account_key", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                     &keyOfValue<&accountKey>, nullptr, nullptr, nullptr) == SQLITE_OK &&
          sqlite3_create_function_v2(db_, "directory_key", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                     &keyOfValue<&directoryKey>, nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  // Passing no function removes each definition, so the names exist only while this object lives.
  ~KeyFunctions() {
    for (const char* name : {"account_key", "directory_key"})
      sqlite3_create_function_v2(db_, name, 1, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr, nullptr);
  }
  KeyFunctions(const KeyFunctions&) = delete;
  KeyFunctions& operator=(const KeyFunctions&) = delete;
  bool ok() const { return ok_; }

 private:
  sqlite3* db_;
  bool ok_ = false;
};

// One stored one-to-one conversation row as read for merging; rowid breaks ties between equal
// dates.
struct StoredConversation {
  std::int64_t rowid = 0;
  std::string id;
  std::optional<std::string> name, lastDate, talkID, receiver;
  std::int64_t unread = 0;
};

// Later date first; a stored date beats none; equal dates: the later row.
bool newer(const StoredConversation& a, const StoredConversation& b) {
  // An empty optional orders before any date, so a stored date is newer than none; dates compare
  // as text.
  if (a.lastDate != b.lastDate) return b.lastDate < a.lastDate;
  return a.rowid > b.rowid;
}

// The one-to-one conversations whose IDs meet under one key by `rule` become
// one under that key.
bool mergeConversations(SqliteDatabase& db, KeyRule rule) {
  std::map<std::string, std::vector<StoredConversation>> byKey;
  if (!db.query("SELECT rowid, ConversationID, ConversationName, UnreadMsgCount, LastDate, TalkID, Receiver "
                "FROM Conversation WHERE ConversationType = 0",
                {}, [&](const SqlRow& row) {
                  StoredConversation c;
                  c.rowid = row.int64("rowid");
                  c.id = row.text("ConversationID").value_or("");
                  c.name = row.text("ConversationName");
                  c.unread = row.int64("UnreadMsgCount");
                  c.lastDate = row.text("LastDate");
                  c.talkID = row.text("TalkID");
                  c.receiver = row.text("Receiver");
                  // The map key is the rule applied to the conversation ID; under accountKey, IDs
                  // "Bob" and "bob" both land under "bob".
                  byKey[rule(c.id)].push_back(std::move(c));
                }))
    return false;
  for (auto& [key, rows] : byKey) {
    // Nothing to merge when the key is empty or a single row already bears it exactly.
    if (key.empty() || (rows.size() == 1 && rows.front().id == key)) continue;
    bool takenByGroup = false;
    if (!db.query("SELECT 1 FROM Conversation WHERE ConversationID = ? AND ConversationType <> 0", {key},
                  [&](const SqlRow&) { takenByGroup = true; }))
      return false;
    // Merging would give a one-to-one row the group's ID, so these rows are left as they are.
    if (takenByGroup) {
      LOG_WARN("store: the conversation key " << key << " belongs to a group; its one-to-one rows stay as they are");
      continue;
    }
    // After sorting, the front row supplies the kept name, date, talk ID and receiver.
    std::sort(rows.begin(), rows.end(), newer);
    const StoredConversation& newest = rows.front();
    std::int64_t unread = 0;
    bool keyStored = false;
    // Every row's unread count is summed, including the row already under the key, which is kept
    // and updated rather than moved.
    for (const auto& c : rows) {
      unread += c.unread;
      if (c.id == key) {
        keyStored = true;
        continue;
      }
      // Messages move to the key before their old conversation row goes; only count rows with
      // Total 0 are removed.
      if (!db.run("UPDATE Message SET ConversationID = ? WHERE ConversationID = ?", {key, c.id}) ||
          !db.run("DELETE FROM Conversation WHERE ConversationID = ?", {c.id}) ||
          !db.run("DELETE FROM MessageCount WHERE ConversationID = ? AND Total = 0", {c.id}) ||
          !db.run("DELETE FROM MessageSpanCount WHERE ConversationID = ? AND Total = 0", {c.id}))
        return false;
    }
    // ConversationID comes last to match the placeholder order of both statements below; for
    // example, "Bob" (3 unread, newer) and "bob" (2 unread) leave "bob" with 5 unread and "Bob"'s
    // name and date.
    const std::vector<SqlValue> values{sqlText(newest.name), unread, sqlText(newest.lastDate), sqlText(newest.talkID),
                                       sqlText(newest.receiver), key};
    if (keyStored ? !db.run("UPDATE Conversation SET ConversationName = ?, UnreadMsgCount = ?, LastDate = ?, "
                            "TalkID = ?, Receiver = ? WHERE ConversationID = ?",
                            values)
                  : !db.run("INSERT INTO Conversation (ConversationName, UnreadMsgCount, LastDate, TalkID, Receiver, "
                            "ConversationID, ConversationType) VALUES (?,?,?,?,?,?,0)",
                            values))
      return false;
  }
  return true;
}

// Rows of `table` whose `accountColumn` (within `scopeColumn`, when named)
// meet under one key: the most recently stored one stays, under the key.
bool keyRows(SqliteDatabase& db, const std::string& table, const std::string& accountColumn,
             const std::string& scopeColumn) {
  struct Row {
    std::int64_t rowid;
    std::string account;
  };
  std::map<std::pair<std::string, std::string>, std::vector<Row>> byKey;
  // Without a scope column every row gets the scope '' and is grouped by account key alone.
  const std::string scope = scopeColumn.empty() ? std::string("''") : scopeColumn;
  if (!db.query("SELECT rowid, " + accountColumn + " AS account, " + scope + " AS scope FROM " + table +
                    " WHERE " + accountColumn + " IS NOT NULL",
                {}, [&](const SqlRow& row) {
                  const std::string account = row.text("account").value_or("");
                  // Groups are keyed by (scope, account key), so the same person under two
                  // organizations stays as two rows.
                  byKey[{row.text("scope").value_or(""), accountKey(account)}].push_back({row.int64("rowid"), account});
                }))
    return false;
  for (auto& [where, rows] : byKey) {
    const std::string& key = where.second;
    if (rows.size() == 1 && rows.front().account == key) continue;
    // The highest rowid stays; the others are deleted first, so when it takes the key no other row
    // of its group still holds it.
    auto kept = std::max_element(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.rowid < b.rowid; });
    for (const auto& row : rows)
      if (row.rowid != kept->rowid && !db.run("DELETE FROM " + table + " WHERE rowid = ?", {row.rowid})) return false;
    if (kept->account != key &&
        !db.run("UPDATE " + table + " SET " + accountColumn + " = ? WHERE rowid = ?", {key, kept->rowid}))
      return false;
  }
  return true;
}

// The temporary groups earlier versions stored under their talk IDs (or
// their members' accounts) move, with their messages, to keys of their own
// (`TemporaryGroupKey`): a person's or group's chat whose key one of them
// had is free for that person's or group's next message. Nothing is
// deleted; one meeting a key stored already joins it.
bool keyTemporaryGroupsApart(SqliteDatabase& db) {
  std::vector<StoredConversation> groups;
  if (!db.query("SELECT ConversationID, UnreadMsgCount, LastDate FROM Conversation WHERE ConversationType = 2", {},
                [&](const SqlRow& row) {
                  StoredConversation c;
                  c.id = row.text("ConversationID").value_or("");
                  c.unread = row.int64("UnreadMsgCount");
                  c.lastDate = row.text("LastDate");
                  // Rows already under a temporary-group key are skipped, which keeps this step
                  // from moving a group twice.
                  if (!TemporaryGroupKey::isKey(c.id)) groups.push_back(std::move(c));
                }))
    return false;
  for (const auto& c : groups) {
    const std::string key = TemporaryGroupKey::ofTalkID(c.id);
    bool keyStored = false;
    // Whether the target key already has a conversation decides between joining that row and
    // renaming this one.
    if (!db.query("SELECT 1 FROM Conversation WHERE ConversationID = ?", {key},
                  [&](const SqlRow&) { keyStored = true; }))
      return false;
    // Joining adds the unread count and keeps the later of the two dates before deleting the old
    // row; otherwise the row is only renamed.
    const bool moved =
        keyStored ? db.run("UPDATE Conversation SET UnreadMsgCount = UnreadMsgCount + ?, "
                           "LastDate = CASE WHEN LastDate IS NULL OR LastDate < ? THEN ? ELSE LastDate END "
                           "WHERE ConversationID = ?",
                           {c.unread, sqlText(c.lastDate), sqlText(c.lastDate), key}) &&
                        db.run("DELETE FROM Conversation WHERE ConversationID = ?", {c.id})
                  : db.run("UPDATE Conversation SET ConversationID = ? WHERE ConversationID = ?", {key, c.id});
    // Messages follow to the new key, and a destination that named the old ID is rewritten too;
    // other destinations stay.
    if (!moved ||
        !db.run("UPDATE Message SET DestinationID = CASE WHEN DestinationID = ? THEN ? ELSE DestinationID END, "
                "ConversationID = ? WHERE ConversationID = ?",
                {c.id, key, key, c.id}) ||
        !db.run("DELETE FROM MessageCount WHERE ConversationID = ? AND Total = 0", {c.id}) ||
        !db.run("DELETE FROM MessageSpanCount WHERE ConversationID = ? AND Total = 0", {c.id}))
      return false;
  }
  return true;
}

}  // namespace

int AccountKeyMigration::userVersion(SqliteDatabase& db) {
  std::int64_t version = 0;
  // A failed query leaves 0, so every step is attempted.
  db.query("PRAGMA user_version", {}, [&](const SqlRow& row) { version = row.int64At(0); });
  return static_cast<int>(version);
}

bool AccountKeyMigration::run(SqliteDatabase& db) {
  const int version = userVersion(db);
  // A version at or above the current one needs nothing, and no functions are registered.
  if (version >= kCurrentVersion) return true;
  // Must outlive the transaction below, whose SQL calls account_key and directory_key.
  KeyFunctions functions(db);
  if (!functions.ok()) {
    LOG_ERROR("store: cannot key the stored accounts: " << sqlite3_errmsg(db.handle()));
    return false;
  }
  const bool done = db.transaction([&] {
    // Each step is skipped when the stored version shows it done, and runs only if the step before
    // succeeded; a version-2 database goes straight to the temporary groups and then the final
    // merges.
    const bool keyed =
        version >= kKeyedAccountsVersion ||
        (mergeConversations(db, &accountKey) &&
         db.execute("UPDATE Message SET DestinationID = account_key(DestinationID), SenderID = account_key(SenderID) "
                    "WHERE ConversationID IN (SELECT ConversationID FROM Conversation WHERE ConversationType = 0) "
                    "AND (DestinationID IS NOT account_key(DestinationID) OR SenderID IS NOT account_key(SenderID))") &&
         keyRows(db, "User", "UserAccount", "") && keyRows(db, "OrgUserRelationship", "UserID", "OrgID"));
    // Then a person's chats under "account@domain" join the bare account's.
    const bool bare =
        version >= kBareChatKeysVersion ||
        (keyed && mergeConversations(db, &directoryKey) &&
         db.execute("UPDATE Message SET DestinationID = directory_key(DestinationID) "
                    "WHERE ConversationID IN (SELECT ConversationID FROM Conversation WHERE ConversationType = 0) "
                    "AND DestinationID IS NOT directory_key(DestinationID)"));
    const bool groupsApart = version >= kTemporaryGroupKeysVersion || (bare && keyTemporaryGroupsApart(db));
    // The merges above leave a person's chats apart while a temporary group
    // holds their key; the group has its own key now, and they merge.
    return groupsApart && mergeConversations(db, &accountKey) && mergeConversations(db, &directoryKey) &&
           db.execute("PRAGMA user_version = " + std::to_string(kCurrentVersion));
  });
  // The version is written inside the transaction, so a failure leaves it as it was and the next
  // opening retries.
  if (!done) LOG_ERROR("store: keying the stored accounts failed and was undone: " << db.lastError());
  return done;
}

}  // namespace data
