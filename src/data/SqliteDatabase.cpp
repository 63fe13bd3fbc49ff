#include "data/SqliteDatabase.h"

#include <sqlite3.h>

#include "data/SqliteWriteBatches.h"
#include "platform/Files.h"
#include "platform/Logger.h"
#include "platform/Text.h"

namespace data {

SqlValue sqlText(const std::optional<std::string>& text) {
  if (!text) return std::monostate{};
  return *text;
}

SqlValue sqlTextView(const std::optional<std::string>& text) {
  if (!text) return std::monostate{};
  return SqlTextView{*text};
}

int SqlRow::indexOf(std::string_view column) const {
  auto found = columns_.find(platform::toLowerAscii(column));
  return found == columns_.end() ? -1 : found->second;
}

std::optional<std::string> SqlRow::text(std::string_view column) const {
  int index = indexOf(column);
  if (index < 0 || sqlite3_column_type(statement_, index) == SQLITE_NULL) return std::nullopt;
  const auto* bytes = sqlite3_column_text(statement_, index);
  int length = sqlite3_column_bytes(statement_, index);
  return std::string(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
}

std::int32_t SqlRow::int32(std::string_view column) const {
  int index = indexOf(column);
  return index < 0 ? 0 : sqlite3_column_int(statement_, index);
}

std::int64_t SqlRow::int64(std::string_view column) const {
  int index = indexOf(column);
  return index < 0 ? 0 : sqlite3_column_int64(statement_, index);
}

std::int64_t SqlRow::int64At(int index) const {
  if (index < 0 || index >= sqlite3_column_count(statement_)) return 0;
  return sqlite3_column_int64(statement_, index);
}

std::unique_ptr<SqliteDatabase> SqliteDatabase::open(const std::filesystem::path& file, std::string& error) {
  // SQLite makes a new database with the ordinary mode (0644 under the usual
  // umask) and gives its journal and WAL the database's mode: a file made
  // 0600 beforehand keeps the messages the user's alone.
  if (!platform::makePrivateFile(file)) {
    error = "cannot create the database file";
    return nullptr;
  }
  sqlite3* db = nullptr;
  // Through the batched writes: a message of megabytes is written in a few
  // calls, not thousands.
  int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                           batchedWritesVfs());
  if (rc != SQLITE_OK) {
    error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close_v2(db);
    return nullptr;
  }
  sqlite3_extended_result_codes(db, 1);
  // A locked file (another process) waits briefly instead of failing at once.
  sqlite3_busy_timeout(db, 2000);
  return std::unique_ptr<SqliteDatabase>(new SqliteDatabase(db));
}

SqliteDatabase::~SqliteDatabase() {
  for (auto& [sql, prepared] : cache_) sqlite3_finalize(prepared.statement);
  cache_.clear();
  sqlite3_close_v2(db_);
}

void SqliteDatabase::fail(const std::string& what) {
  lastError_ = what + ": " + sqlite3_errmsg(db_);
  LOG_WARN("store: " << lastError_);
}

bool SqliteDatabase::execute(const std::string& sql) {
  char* message = nullptr;
  int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message);
  if (rc != SQLITE_OK) {
    lastError_ = message ? message : sqlite3_errstr(rc);
    sqlite3_free(message);
    LOG_WARN("store: " << lastError_);
    return false;
  }
  return true;
}

SqliteDatabase::Prepared* SqliteDatabase::prepare(const std::string& sql) {
  auto found = cache_.find(sql);
  if (found != cache_.end()) return &found->second;
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &statement,
                         nullptr) != SQLITE_OK ||
      !statement) {
    sqlite3_finalize(statement);
    fail("prepare");
    return nullptr;
  }
  Prepared prepared;
  prepared.statement = statement;
  int count = sqlite3_column_count(statement);
  for (int i = 0; i < count; ++i) {
    // The first column of a name wins, as a by-name lookup expects.
    prepared.columns.emplace(platform::toLowerAscii(sqlite3_column_name(statement, i)), i);
  }
  return &cache_.emplace(sql, std::move(prepared)).first->second;
}

bool SqliteDatabase::bind(Prepared& prepared, const std::vector<SqlValue>& values) {
  sqlite3_stmt* statement = prepared.statement;
  if (static_cast<int>(values.size()) != sqlite3_bind_parameter_count(statement)) {
    lastError_ = "wrong number of values for the statement";
    LOG_ERROR("store: " << lastError_);
    return false;
  }
  for (std::size_t i = 0; i < values.size(); ++i) {
    int position = static_cast<int>(i) + 1;
    int rc = SQLITE_OK;
    if (const auto* number = std::get_if<std::int64_t>(&values[i])) {
      rc = sqlite3_bind_int64(statement, position, *number);
    } else if (const auto* text = std::get_if<std::string>(&values[i])) {
      // The values outlive the statement's run (its bindings are cleared
      // before `query` returns): bound where they stand, not copied.
      rc = sqlite3_bind_text64(statement, position, text->data(), text->size(), SQLITE_STATIC, SQLITE_UTF8);
    } else if (const auto* view = std::get_if<SqlTextView>(&values[i])) {
      rc = sqlite3_bind_text64(statement, position, view->text.data(), view->text.size(), SQLITE_STATIC, SQLITE_UTF8);
    } else {
      rc = sqlite3_bind_null(statement, position);
    }
    if (rc != SQLITE_OK) {
      fail("bind");
      return false;
    }
  }
  return true;
}

bool SqliteDatabase::run(const std::string& sql, const std::vector<SqlValue>& values) {
  return query(sql, values, [](const SqlRow&) {});
}

bool SqliteDatabase::query(const std::string& sql, const std::vector<SqlValue>& values,
                           const std::function<void(const SqlRow&)>& eachRow) {
  Prepared* prepared = prepare(sql);
  if (!prepared) return false;
  sqlite3_stmt* statement = prepared->statement;
  // Leave the cached statement reset and unbound whatever happens below.
  struct Reset {
    sqlite3_stmt* s;
    ~Reset() {
      sqlite3_reset(s);
      sqlite3_clear_bindings(s);
    }
  } reset{statement};
  if (!bind(*prepared, values)) return false;
  SqlRow row(statement, prepared->columns);
  for (;;) {
    int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) {
      eachRow(row);
    } else if (rc == SQLITE_DONE) {
      return true;
    } else {
      fail("step");
      return false;
    }
  }
}

bool SqliteDatabase::canPrepare(const std::string& sql) {
  sqlite3_stmt* statement = nullptr;
  int rc = sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr);
  sqlite3_finalize(statement);
  return rc == SQLITE_OK;
}

bool SqliteDatabase::transaction(const std::function<bool()>& work) {
  if (!run("begin exclusive transaction")) return false;
  // Whatever way `work` leaves (false, a failed commit, an exception), a
  // transaction still open is rolled back, so the connection never stays
  // inside "begin exclusive" with the file locked.
  struct RollBackUnlessDone {
    SqliteDatabase& db;
    ~RollBackUnlessDone() {
      // A failed COMMIT may already have ended the transaction; only roll back an open one.
      if (!sqlite3_get_autocommit(db.db_)) db.run("rollback transaction");
    }
  } guard{*this};
  return work() && run("commit transaction");
}

int SqliteDatabase::changes() const { return sqlite3_changes(db_); }

}  // namespace data
