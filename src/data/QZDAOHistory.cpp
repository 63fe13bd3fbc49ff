// The history viewer's reads: pages found from a neighbouring page's edge
// (so turning a page costs one index step however long the history is) and
// the search, all over the messages stored when the viewer opened.
#include <algorithm>
#include <cstdint>

#include "data/QZDAO.h"
#include "data/StoreRows.h"

namespace data {

namespace {

SqlValue integer(std::int64_t value) { return value; }

// Every query reads the row ID first, then the message's columns.
#define KVX_HISTORY_SELECT "SELECT rowid AS HistoryRowID, * FROM Message WHERE ConversationID = ? AND rowid <= ? "

const std::string kDatedAfter = KVX_HISTORY_SELECT
    "AND (DateTime, rowid) > (?, ?) ORDER BY DateTime ASC, rowid ASC LIMIT ?";
const std::string kDatedFromOldest = KVX_HISTORY_SELECT
    "AND DateTime IS NOT NULL ORDER BY DateTime ASC, rowid ASC LIMIT ?";
const std::string kUndatedAfter = KVX_HISTORY_SELECT
    "AND DateTime IS NULL AND rowid > ? ORDER BY rowid ASC LIMIT ?";
const std::string kDatedBefore = KVX_HISTORY_SELECT
    "AND (DateTime, rowid) < (?, ?) ORDER BY DateTime DESC, rowid DESC LIMIT ?";
const std::string kDatedFromNewest = KVX_HISTORY_SELECT
    "AND DateTime IS NOT NULL ORDER BY DateTime DESC, rowid DESC LIMIT ?";
const std::string kUndatedBefore = KVX_HISTORY_SELECT
    "AND DateTime IS NULL AND rowid < ? ORDER BY rowid DESC LIMIT ?";
const std::string kAtOffset = KVX_HISTORY_SELECT "ORDER BY DateTime ASC, rowid ASC LIMIT ? OFFSET ?";
// instr() compares the bytes as they are (LIKE would ignore case).
const std::string kSearch = KVX_HISTORY_SELECT "AND instr(Content, ?) > 0 ORDER BY DateTime ASC, rowid ASC";
// One statement, so no message can be stored between the mark and the total.
const std::string kExtent =
    "SELECT (SELECT max(rowid) FROM Message), "
    "(SELECT Total FROM MessageCount WHERE ConversationID = ?)";

#undef KVX_HISTORY_SELECT

// Runs one page query and appends its rows to the page.
void appendRows(SqliteDatabase& db, const std::string& sql, const std::vector<SqlValue>& values,
                QZDAO::HistoryPage& page) {
  db.query(sql, values, [&](const SqlRow& row) {
    page.positions.push_back(QZDAO::StoredPosition{row.text("DateTime"), row.int64("HistoryRowID")});
    page.messages.push_back(StoreRows::rsToMessage(row));
  });
}

std::int64_t remaining(const QZDAO::HistoryPage& page, std::int64_t limit) {
  return limit - static_cast<std::int64_t>(page.messages.size());
}

void reverse(QZDAO::HistoryPage& page) {
  std::reverse(page.messages.begin(), page.messages.end());
  std::reverse(page.positions.begin(), page.positions.end());
}

}  // namespace

std::int64_t QZDAO::lastMessageRowID() {
  std::int64_t last = 0;
  read([&](SqliteDatabase& db) {
    db.query("SELECT max(rowid) FROM Message", {}, [&](const SqlRow& row) { last = row.int64At(0); });
  });
  return last;
}

QZDAO::HistoryExtent QZDAO::historyExtent(const OptionalText& conversationID) {
  HistoryExtent extent;
  read([&](SqliteDatabase& db) {
    db.query(kExtent, {sqlText(conversationID)}, [&](const SqlRow& row) {
      extent.upTo = row.int64At(0);
      extent.count = std::max<std::int64_t>(row.int64At(1), 0);
    });
  });
  return extent;
}

// Undated messages come first in the paging order, oldest row first.
QZDAO::HistoryPage QZDAO::historyPageAfter(const OptionalText& conversationID,
                                           const std::optional<StoredPosition>& after, std::int64_t limit,
                                           std::int64_t upTo) {
  HistoryPage page;
  if (limit <= 0) return page;
  read([&](SqliteDatabase& db) {
    const SqlValue conversation = sqlText(conversationID);
    if (after && after->dateTime) {
      appendRows(db, kDatedAfter, {conversation, integer(upTo), *after->dateTime, integer(after->rowid), integer(limit)},
                 page);
      return;
    }
    appendRows(db, kUndatedAfter, {conversation, integer(upTo), integer(after ? after->rowid : 0), integer(limit)},
               page);
    if (remaining(page, limit) > 0)
      appendRows(db, kDatedFromOldest, {conversation, integer(upTo), integer(remaining(page, limit))}, page);
  });
  return page;
}

QZDAO::HistoryPage QZDAO::historyPageBefore(const OptionalText& conversationID,
                                            const std::optional<StoredPosition>& before, std::int64_t limit,
                                            std::int64_t upTo) {
  HistoryPage page;
  if (limit <= 0) return page;
  read([&](SqliteDatabase& db) {
    const SqlValue conversation = sqlText(conversationID);
    std::int64_t undatedBelow = INT64_MAX;
    if (!before) {
      appendRows(db, kDatedFromNewest, {conversation, integer(upTo), integer(limit)}, page);
    } else if (before->dateTime) {
      appendRows(db, kDatedBefore,
                 {conversation, integer(upTo), *before->dateTime, integer(before->rowid), integer(limit)}, page);
    } else {
      undatedBelow = before->rowid;
    }
    if (remaining(page, limit) > 0)
      appendRows(db, kUndatedBefore, {conversation, integer(upTo), integer(undatedBelow), integer(remaining(page, limit))},
                 page);
  });
  reverse(page);
  return page;
}

QZDAO::HistoryPage QZDAO::historyPageAtOffset(const OptionalText& conversationID, std::int64_t offset,
                                              std::int64_t limit, std::int64_t upTo) {
  HistoryPage page;
  if (limit <= 0 || offset < 0) return page;
  read([&](SqliteDatabase& db) {
    appendRows(db, kAtOffset, {sqlText(conversationID), integer(upTo), integer(limit), integer(offset)}, page);
  });
  return page;
}

RecordList<Message> QZDAO::searchMessagesWithId(const OptionalText& conversationID, const std::string& text,
                                                std::int64_t upTo) {
  if (text.empty()) return {};
  return readList<Message>(kSearch, {sqlText(conversationID), integer(upTo), text}, &StoreRows::rsToMessage);
}

}  // namespace data
