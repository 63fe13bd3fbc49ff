// The history viewer's reads: pages found from a neighbouring page's edge
// (so turning a page costs one index step however long the history is) and
// the search, all over the messages stored when the viewer opened.
#include <algorithm>
#include <cstdint>
#include <map>

#include "data/QZDAO.h"
#include "data/StoreRows.h"

namespace data {

namespace {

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
// A jump to a page: the message before it is found by its place. The
// undated messages come first, counted on the index; the dated ones are
// found by adding up the conversation's days, then the minutes of the day
// reached, then stepping through that one minute.
const std::string kUndatedCount =
    "SELECT count(*) FROM Message WHERE ConversationID = ? AND DateTime IS NULL AND rowid <= ?";
const std::string kUndatedAt =
    "SELECT rowid FROM Message WHERE ConversationID = ? AND DateTime IS NULL AND rowid <= ? "
    "ORDER BY rowid ASC LIMIT 1 OFFSET ?";
// The rows after the mark, found by row ID ("+" keeps SQLite from walking the
// whole conversation's index instead).
const std::string kLateMessages = "SELECT DateTime FROM Message WHERE rowid > ? AND +ConversationID = ?";
const std::string kDays =
    "SELECT Start, Total FROM MessageSpanCount WHERE ConversationID = ? AND Level = 1 ORDER BY Start ASC";
const std::string kDayAfter =
    "SELECT Start FROM MessageSpanCount WHERE ConversationID = ? AND Level = 1 AND Start > ? ORDER BY Start ASC LIMIT 1";
const std::string kMinutesFrom =
    "SELECT Start, Total FROM MessageSpanCount WHERE ConversationID = ? AND Level = 2 AND Start >= ? "
    "ORDER BY Start ASC";
const std::string kMinutesBetween =
    "SELECT Start, Total FROM MessageSpanCount WHERE ConversationID = ? AND Level = 2 AND Start >= ? AND Start < ? "
    "ORDER BY Start ASC";
const std::string kDatedAtFrom =
    "SELECT DateTime, rowid FROM Message WHERE ConversationID = ? AND rowid <= ? AND DateTime >= ? "
    "ORDER BY DateTime ASC, rowid ASC LIMIT 1 OFFSET ?";
const std::string kAtOffset =
    "SELECT DateTime, rowid FROM Message WHERE ConversationID = ? AND rowid <= ? "
    "ORDER BY DateTime ASC, rowid ASC LIMIT 1 OFFSET ?";
// The search walks the paging order a stretch at a time: the stretch's last
// row is found on the index alone, then its messages are matched. instr()
// compares the bytes as they are (LIKE would ignore case and read % and _).
const std::string kUndatedStretchEnd =
    "SELECT rowid FROM Message WHERE ConversationID = ? AND rowid <= ? AND DateTime IS NULL AND rowid > ? "
    "ORDER BY rowid ASC LIMIT 1 OFFSET ?";
const std::string kUndatedMatches = KVX_HISTORY_SELECT
    "AND DateTime IS NULL AND rowid > ? AND instr(Content, ?) > 0 ORDER BY rowid ASC LIMIT ?";
#define KVX_DATED_STRETCH_END \
  "SELECT DateTime, rowid FROM Message WHERE ConversationID = ? AND rowid <= ? AND DateTime IS NOT NULL "
const std::string kDatedStretchEndFromOldest = KVX_DATED_STRETCH_END
    "ORDER BY DateTime ASC, rowid ASC LIMIT 1 OFFSET ?";
const std::string kDatedStretchEndAfter = KVX_DATED_STRETCH_END
    "AND (DateTime, rowid) > (?, ?) ORDER BY DateTime ASC, rowid ASC LIMIT 1 OFFSET ?";
#undef KVX_DATED_STRETCH_END
// Values: conversation, mark, [after: date, rowid], [up to: date, rowid], text, limit.
std::string datedMatches(bool after, bool upTo) {
  return std::string(KVX_HISTORY_SELECT "AND DateTime IS NOT NULL ") +
         (after ? "AND (DateTime, rowid) > (?, ?) " : "") + (upTo ? "AND (DateTime, rowid) <= (?, ?) " : "") +
         "AND instr(Content, ?) > 0 ORDER BY DateTime ASC, rowid ASC LIMIT ?";
}
// One statement, so no message can be stored between the mark and the total.
const std::string kExtent =
    "SELECT (SELECT max(rowid) FROM Message), "
    "(SELECT Total FROM MessageCount WHERE ConversationID = ?)";

#undef KVX_HISTORY_SELECT

// Runs one page query and appends its rows to the page, the mixed bodies
// read once the statement is done.
void appendRows(SqliteDatabase& db, ReadBodyCache& readBodies, const std::string& sql,
                const std::vector<SqlValue>& values, QZDAO::HistoryPage& page) {
  const std::size_t from = page.messages.size();
  db.query(sql, values, [&](const SqlRow& row) {
    page.positions.push_back(QZDAO::StoredPosition{row.text("DateTime"), row.int64("HistoryRowID")});
    page.messages.push_back(StoreRows::rsToStoredMessage(row));
  });
  for (std::size_t i = from; i < page.messages.size(); ++i) StoreRows::readStoredBody(*page.messages[i], &readBodies);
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
      appendRows(db, readBodies_, kDatedAfter, {conversation, sqlInt(upTo), *after->dateTime, sqlInt(after->rowid), sqlInt(limit)},
                 page);
      return;
    }
    appendRows(db, readBodies_, kUndatedAfter, {conversation, sqlInt(upTo), sqlInt(after ? after->rowid : 0), sqlInt(limit)},
               page);
    if (remaining(page, limit) > 0)
      appendRows(db, readBodies_, kDatedFromOldest, {conversation, sqlInt(upTo), sqlInt(remaining(page, limit))}, page);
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
      appendRows(db, readBodies_, kDatedFromNewest, {conversation, sqlInt(upTo), sqlInt(limit)}, page);
    } else if (before->dateTime) {
      appendRows(db, readBodies_, kDatedBefore,
                 {conversation, sqlInt(upTo), *before->dateTime, sqlInt(before->rowid), sqlInt(limit)}, page);
    } else {
      undatedBelow = before->rowid;
    }
    if (remaining(page, limit) > 0)
      appendRows(db, readBodies_, kUndatedBefore, {conversation, sqlInt(upTo), sqlInt(undatedBelow), sqlInt(remaining(page, limit))},
                 page);
  });
  reverse(page);
  return page;
}

namespace {

// How many messages stored after the mark fall in each day and each minute:
// the spans count them, the pages leave them out.
struct LateSpans {
  std::map<std::string, std::int64_t> days, minutes;

  LateSpans(SqliteDatabase& db, const SqlValue& conversation, std::int64_t upTo) {
    db.query(kLateMessages, {sqlInt(upTo), conversation}, [&](const SqlRow& row) {
      if (const auto time = row.text("DateTime")) {
        ++days[prefix(*time, 10)];
        ++minutes[prefix(*time, 16)];
      }
    });
  }
  // The span's first `length` characters, as SQLite's substr() counts them.
  static std::string prefix(const std::string& text, std::size_t length) {
    std::size_t at = 0;
    for (std::size_t characters = 0; at < text.size() && characters < length; ++characters) {
      ++at;
      while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
    }
    return text.substr(0, at);
  }
};

// Which span of a query holds the message `offset` messages from its start:
// the span's key and how many messages come before it; none past the end.
struct SpanFound {
  std::string start;
  std::int64_t before = 0;
};
std::optional<SpanFound> spanHolding(SqliteDatabase& db, const std::string& sql, const std::vector<SqlValue>& values,
                                     const std::map<std::string, std::int64_t>& late, std::int64_t offset) {
  std::optional<SpanFound> found;
  std::int64_t before = 0;
  db.query(sql, values, [&](const SqlRow& row) {
    if (found) return;
    std::string start = row.text("Start").value_or("");
    const auto lateHere = late.find(start);
    const std::int64_t count = row.int64("Total") - (lateHere == late.end() ? 0 : lateHere->second);
    if (offset < before + count) found = SpanFound{std::move(start), before};
    else before += std::max<std::int64_t>(count, 0);
  });
  return found;
}

using StoredPosition = QZDAO::StoredPosition;

StoredPosition datedPosition(const SqlRow& row) { return {row.text("DateTime"), row.int64("rowid")}; }

// A message's place in the paging order, found without walking the messages
// before it: at most the days of the conversation, the minutes of one day
// and the messages of one minute are read.
std::optional<StoredPosition> historyPositionAt(SqliteDatabase& db, const SqlValue& conversation, std::int64_t offset,
                                                std::int64_t upTo) {
  std::optional<StoredPosition> position;
  std::int64_t undated = 0;
  db.query(kUndatedCount, {conversation, sqlInt(upTo)}, [&](const SqlRow& row) { undated = row.int64At(0); });
  if (offset < undated) {
    db.query(kUndatedAt, {conversation, sqlInt(upTo), sqlInt(offset)},
             [&](const SqlRow& row) { position = StoredPosition{std::nullopt, row.int64("rowid")}; });
    return position;
  }
  offset -= undated;
  const LateSpans late(db, conversation, upTo);
  const auto day = spanHolding(db, kDays, {conversation}, late.days, offset);
  if (day) {
    std::optional<std::string> nextDay;
    db.query(kDayAfter, {conversation, day->start}, [&](const SqlRow& row) { nextDay = row.text("Start"); });
    const auto minute =
        nextDay ? spanHolding(db, kMinutesBetween, {conversation, day->start, *nextDay}, late.minutes,
                              offset - day->before)
                : spanHolding(db, kMinutesFrom, {conversation, day->start}, late.minutes, offset - day->before);
    if (minute) {
      db.query(kDatedAtFrom, {conversation, sqlInt(upTo), minute->start, sqlInt(offset - day->before - minute->before)},
               [&](const SqlRow& row) { position = datedPosition(row); });
    }
  }
  if (!position) {
    // Spans that disagree with the messages (times that are not text) cost
    // a walk, never a wrong page.
    db.query(kAtOffset, {conversation, sqlInt(upTo), sqlInt(offset + undated)},
             [&](const SqlRow& row) { position = datedPosition(row); });
  }
  return position;
}

}  // namespace

QZDAO::HistoryPage QZDAO::historyPageAtOffset(const OptionalText& conversationID, std::int64_t offset,
                                              std::int64_t limit, std::int64_t upTo) {
  if (limit <= 0 || offset < 0) return {};
  if (offset == 0) return historyPageAfter(conversationID, std::nullopt, limit, upTo);
  std::optional<StoredPosition> before;
  read([&](SqliteDatabase& db) { before = historyPositionAt(db, sqlText(conversationID), offset - 1, upTo); });
  if (!before) return {};
  return historyPageAfter(conversationID, before, limit, upTo);
}

struct QZDAO::HistorySearchRun {
  SqlValue conversation;
  std::string text;
  std::int64_t limit = 0;
  std::int64_t upTo = 0;
  SearchCancelled cancelled;
  std::function<void(HistorySearchPage)> done;
  std::uint64_t generation = 0;  // of the database searched
  // Where the walk stands: among the undated messages after a row, or among
  // the dated ones after a position (none: from the oldest dated one).
  bool dated = false;
  std::int64_t undatedAfter = 0;
  std::optional<StoredPosition> datedAfter;
  HistoryPage found;
  bool ended = false;  // the history was searched to its end

  bool isCancelled() const { return cancelled && cancelled->load(); }
  std::int64_t need() const { return remaining(found, limit); }
};

void QZDAO::searchHistoryPage(const OptionalText& conversationID, const std::string& text,
                              const std::optional<StoredPosition>& after, std::int64_t limit, std::int64_t upTo,
                              SearchCancelled cancelled, std::function<void(HistorySearchPage)> done) {
  if (!done) return;
  auto run = std::make_shared<HistorySearchRun>();
  run->conversation = sqlText(conversationID);
  run->text = text;
  run->limit = limit;
  run->upTo = upTo;
  run->cancelled = std::move(cancelled);
  run->done = std::move(done);
  run->generation = dbGeneration_;
  if (after && after->dateTime) {
    run->dated = true;
    run->datedAfter = after;
  } else {
    run->undatedAfter = after ? after->rowid : 0;
  }
  if (text.empty() || limit <= 0) {
    // Nothing to look for: an empty last page, handed over later as any page is.
    mainLoop_.post([run] {
      if (!run->isCancelled()) run->done({});
    });
    return;
  }
  queue_->async([this, run] { searchStretch(run); });
}

void QZDAO::searchStretch(const std::shared_ptr<HistorySearchRun>& run) {
  if (run->isCancelled()) return;
  if (!db_ || dbGeneration_ != run->generation) {
    run->ended = true;
    return finishSearch(run);
  }
  if (!run->dated) {
    // Undated messages come first, by row.
    std::optional<std::int64_t> end;
    db_->query(kUndatedStretchEnd,
               {run->conversation, sqlInt(run->upTo), sqlInt(run->undatedAfter), sqlInt(kSearchStretch - 1)},
               [&](const SqlRow& row) { end = row.int64At(0); });
    appendRows(*db_, readBodies_, kUndatedMatches,
               {run->conversation, sqlInt(end.value_or(run->upTo)), sqlInt(run->undatedAfter), run->text,
                sqlInt(run->need())},
               run->found);
    if (end) run->undatedAfter = *end;
    else run->dated = true;  // the dated messages follow, from the oldest, in this stretch
  }
  if (run->dated && run->need() > 0) {
    const std::optional<StoredPosition> after = run->datedAfter;
    std::vector<SqlValue> endValues{run->conversation, sqlInt(run->upTo)};
    if (after) endValues.insert(endValues.end(), {sqlText(after->dateTime), sqlInt(after->rowid)});
    endValues.push_back(sqlInt(kSearchStretch - 1));
    std::optional<StoredPosition> end;
    db_->query(after ? kDatedStretchEndAfter : kDatedStretchEndFromOldest, endValues,
               [&](const SqlRow& row) { end = StoredPosition{row.text("DateTime"), row.int64At(1)}; });
    std::vector<SqlValue> values{run->conversation, sqlInt(run->upTo)};
    if (after) values.insert(values.end(), {sqlText(after->dateTime), sqlInt(after->rowid)});
    if (end) values.insert(values.end(), {sqlText(end->dateTime), sqlInt(end->rowid)});
    values.insert(values.end(), {run->text, sqlInt(run->need())});
    appendRows(*db_, readBodies_, datedMatches(after.has_value(), end.has_value()), values, run->found);
    if (end) run->datedAfter = end;
    else run->ended = true;
  }
  if (run->need() > 0 && !run->ended) {
    // The next stretch is queued from the main loop: a statement someone
    // waits for meanwhile goes first (a sync call waits for an empty queue).
    mainLoop_.post([this, alive = std::weak_ptr<int>(alive_), run] {
      if (!alive.expired() && !run->isCancelled()) queue_->async([this, run] { searchStretch(run); });
    });
    return;
  }
  finishSearch(run);
}

void QZDAO::finishSearch(const std::shared_ptr<HistorySearchRun>& run) {
  HistorySearchPage page;
  // A full page goes on after its last message; one that is not full ended the history.
  if (run->need() <= 0) page.resumeAfter = run->found.positions.back();
  page.messages = std::move(run->found.messages);
  mainLoop_.post([run, page = std::move(page)]() mutable {
    if (!run->isCancelled()) run->done(std::move(page));
  });
}

}  // namespace data
