#include "data/QZDAO.h"

#include <cctype>

#include "core/SharedInstance.h"
#include "data/AccountKeyMigration.h"
#include "data/ArchiveManager.h"
#include "data/StoreSchema.h"
#include "platform/Files.h"
#include "platform/Logger.h"

namespace data {

namespace {

// Table and column names are spliced into the generic statements; only plain
// identifiers are accepted so no caller can smuggle SQL through them.
bool isPlainIdentifier(const std::string& name) {
  if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
  for (char c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  }
  return true;
}

bool isNull(const SqlValue& value) { return std::holds_alternative<std::monostate>(value); }

}  // namespace

QZDAO::QZDAO(platform::RunLoop& mainLoop, std::unique_ptr<platform::SerialQueue> queue)
    : mainLoop_(mainLoop), queue_(std::move(queue)) {}

QZDAO::~QZDAO() {
  closeDatabase();
  // Whatever is still queued runs now, while the members it may read are here.
  queue_.reset();
}

QZDAO& QZDAO::sharedDAO() { return core::SharedInstance<QZDAO>::require(); }

bool QZDAO::initDatabase(const OptionalText& account) {
  auto folder = ArchiveManager::sharedManager().absoluteDataPathForAccount(account);
  if (!folder) {
    // No folder can be named after this account: close whatever is open so
    // that nothing lands in the previous account's file.
    closeDatabase();
    queue_->sync([&] { openError_ = "the account cannot name a folder"; });
    LOG_ERROR("store: the account cannot name a folder");
    return false;
  }
  return initDatabaseInFolder(*folder);
}

bool QZDAO::initDatabaseInFolder(const std::filesystem::path& folder) {
  bool ok = false;
  queue_->sync([&] { ok = openOnQueue(folder); });
  return ok;
}

bool QZDAO::openOnQueue(const std::filesystem::path& folder) {
  // The previous account's connection goes first, whatever happens next.
  readBodies_.attach(nullptr);
  db_.reset();
  readBodies_.clear();
  ++dbGeneration_;
  path_.clear();
  openError_.clear();
  if (!platform::makeFolders(folder)) {
    openError_ = "cannot create the account folder " + folder.string();
    LOG_ERROR("store: " << openError_);
    return false;
  }
  std::filesystem::path file = folder / kDatabaseFileName;
  std::string error;
  auto db = SqliteDatabase::open(file, error);
  if (!db) {
    openError_ = "cannot open " + file.string() + ": " + error;
    LOG_ERROR("store: " << openError_);
    return false;
  }
  // The store is the file's only user: holding the lock for the life of the
  // connection spares the lock calls of every transaction (and the WAL index
  // then lives in memory, not in a shared file). A second process on the same
  // account fails to open instead of writing beside us.
  // WAL with NORMAL: a crash of the client loses nothing, a crash of the
  // system at most the last transactions, never the database; what must
  // survive even that (a message before its notice is acknowledged) is made
  // durable by `makeDurable`.
  // Rows are small and most transactions change a row or two, each page of
  // which goes to the WAL whole: 1 KiB pages make each commit write a quarter
  // of what 4 KiB pages would. (Takes effect only on a new, empty file.)
  db->execute("PRAGMA page_size=1024");
  db->execute("PRAGMA locking_mode=EXCLUSIVE");
  bool wal = false;
  db->query("PRAGMA journal_mode=WAL", {}, [&](const SqlRow& row) { wal = row.text("journal_mode") == "wal"; });
  if (!wal) LOG_WARN("store: the database is not in WAL mode: " << file);
  // Each checkpoint waits for the disk twice; checkpointing every 8 MiB
  // rather than every 1 MiB of WAL waits an eighth as often.
  db->execute("PRAGMA wal_autocheckpoint=8192");
  if (!db->execute("PRAGMA synchronous=NORMAL") || !StoreSchema::createTables(*db)) {
    openError_ = "cannot set up the database " + file.string() + ": " + db->lastError();
    LOG_ERROR("store: " << openError_);
    return false;
  }
  // Before any row is read. A failure leaves the rows as they were (logged)
  // and the account opens all the same; the next opening tries again.
  AccountKeyMigration::run(*db);
  db_ = std::move(db);
  readBodies_.attach(db_.get());
  path_ = file;
  return true;
}

void QZDAO::closeDatabase() {
  queue_->sync([&] {
    readBodies_.attach(nullptr);
    db_.reset();
    readBodies_.clear();
    ++dbGeneration_;
    path_.clear();
  });
}

bool QZDAO::isOpen() const {
  bool open = false;
  queue_->sync([&] { open = db_ != nullptr; });
  return open;
}

std::string QZDAO::lastOpenError() const {
  std::string error;
  queue_->sync([&] { error = openError_; });
  return error;
}

std::filesystem::path QZDAO::databasePath() const {
  std::filesystem::path path;
  queue_->sync([&] { path = path_; });
  return path;
}

bool QZDAO::write(const std::function<bool(SqliteDatabase&)>& statements) {
  bool ok = false;
  queue_->sync([&] {
    if (!db_) {
      LOG_WARN("store: write with no database open");
      return;
    }
    ok = db_->transaction([&] { return statements(*db_); });
  });
  return ok;
}

bool QZDAO::makeDurable() {
  bool ok = true;
  queue_->sync([&] {
    if (!db_) return;
    // The commit writes one small row; with a full sync it waits until the
    // log, and so every commit before it, is on the disk.
    ok = db_->execute("PRAGMA synchronous=FULL") &&
         db_->transaction([&] { return db_->run("UPDATE DurableCommit SET Turn = Turn + 1"); });
    if (!db_->execute("PRAGMA synchronous=NORMAL")) ok = false;
  });
  return ok;
}

void QZDAO::read(const std::function<void(SqliteDatabase&)>& work) {
  queue_->sync([&] {
    if (db_) work(*db_);
  });
}

bool QZDAO::_updateTable(const std::string& table, const std::string& primaryKey, const SqlValue& keyValue,
                         const std::string& column, const SqlValue& value) {
  if (isNull(keyValue) || isNull(value)) return false;
  if (!isPlainIdentifier(table) || !isPlainIdentifier(primaryKey) || !isPlainIdentifier(column)) return false;
  std::string sql = "UPDATE " + table + " SET " + column + " = ? WHERE " + primaryKey + " = ?";
  return write([&](SqliteDatabase& db) { return db.run(sql, {value, keyValue}); });
}

bool QZDAO::_deleteTable(const std::string& table, const std::string& column, const SqlValue& value) {
  if (!isPlainIdentifier(table) || !isPlainIdentifier(column)) return false;
  std::string sql = "DELETE FROM " + table + " WHERE " + column + " = ?";
  return write([&](SqliteDatabase& db) { return db.run(sql, {value}); });
}

}  // namespace data
