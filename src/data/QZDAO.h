#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "data/SqliteDatabase.h"
#include "platform/Queues.h"
#include "platform/RunLoop.h"

namespace data {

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
  bool initDatabase(const std::string& account);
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

  // The two ways every operation runs. `write` is one exclusive transaction,
  // committed only when `statements` returns true; with no database open it
  // fails. `read` runs `work` only when a database is open.
  bool write(const std::function<bool(SqliteDatabase&)>& statements);
  void read(const std::function<void(SqliteDatabase&)>& work);

 private:
  bool openOnQueue(const std::filesystem::path& folder);

  platform::RunLoop& mainLoop_;
  std::unique_ptr<platform::SerialQueue> queue_;
  // Touched only on `queue_`.
  std::unique_ptr<SqliteDatabase> db_;
  std::filesystem::path path_;
  std::string openError_;
};

}  // namespace data
