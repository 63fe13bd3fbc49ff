#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace data {

// A text bound as it stands, not copied: for a value that outlives the
// statement's run (a message body of megabytes).
struct SqlTextView {
  std::string_view text;
};

// A value bound to a "?" placeholder: NULL, an integer or a text.
using SqlValue = std::variant<std::monostate, std::int64_t, std::string, SqlTextView>;

// An absent text binds NULL; an empty text binds the empty text.
SqlValue sqlText(const std::optional<std::string>& text);
// The same, the text not copied: it must outlive the statement's run.
SqlValue sqlTextView(const std::optional<std::string>& text);
// An integer column's value.
inline SqlValue sqlInt(std::int64_t value) { return value; }

// One row of a result. Columns are found by name without regard to case.
class SqlRow {
 public:
  using ColumnIndex = std::unordered_map<std::string, int>;
  SqlRow(sqlite3_stmt* statement, const ColumnIndex& columns) : statement_(statement), columns_(columns) {}

  // Nothing for NULL or a missing column.
  std::optional<std::string> text(std::string_view column) const;
  // 0 for NULL or a missing column.
  std::int32_t int32(std::string_view column) const;
  std::int64_t int64(std::string_view column) const;
  // The integer value is non-zero.
  bool truth(std::string_view column) const { return int64(column) != 0; }
  // By position, for "count(*)" and the like.
  std::int64_t int64At(int index) const;

 private:
  int indexOf(std::string_view column) const;
  sqlite3_stmt* statement_;
  const ColumnIndex& columns_;
};

// One SQLite connection. Statements are prepared once per distinct SQL text
// and kept for the life of the connection; values are always bound, never
// spliced into the text. Not thread-safe: the store uses it from its own
// serial queue only.
class SqliteDatabase {
 public:
  // Opens the file, creating the database when needed. Nothing, with the
  // reason in `error`, when the connection cannot be opened.
  static std::unique_ptr<SqliteDatabase> open(const std::filesystem::path& file, std::string& error);
  ~SqliteDatabase();
  SqliteDatabase(const SqliteDatabase&) = delete;
  SqliteDatabase& operator=(const SqliteDatabase&) = delete;

  // Runs SQL that takes no values (pragmas, schema statements) without caching it.
  bool execute(const std::string& sql);
  // Runs one statement with the values bound in order, through the cache.
  bool run(const std::string& sql, const std::vector<SqlValue>& values = {});
  // Runs a query through the cache; `eachRow` sees the rows in SQLite's order.
  // False when the statement cannot be prepared or stepping fails.
  bool query(const std::string& sql, const std::vector<SqlValue>& values,
             const std::function<void(const SqlRow&)>& eachRow);
  // Whether the SQL prepares (used as a probe; not cached).
  bool canPrepare(const std::string& sql);

  // One all-or-nothing write: an exclusive transaction around `work`,
  // committed when `work` returns true and rolled back otherwise.
  bool transaction(const std::function<bool()>& work);

  // The text of the most recent failure.
  const std::string& lastError() const { return lastError_; }
  // Rows changed by the most recent statement.
  int changes() const;
  sqlite3* handle() { return db_; }

 private:
  struct Prepared {
    sqlite3_stmt* statement = nullptr;
    SqlRow::ColumnIndex columns;
  };
  explicit SqliteDatabase(sqlite3* db) : db_(db) {}
  Prepared* prepare(const std::string& sql);
  bool bind(Prepared& prepared, const std::vector<SqlValue>& values);
  void fail(const std::string& what);

  sqlite3* db_;
  std::unordered_map<std::string, Prepared> cache_;
  std::string lastError_;
};

}  // namespace data
