#include "data/SqliteWriteBatches.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace data {

namespace {

// SQLite's own Unix VFS takes writes of less than 128 KiB only.
constexpr std::size_t kBatchBytes = 64 * 1024;
// A write-ahead log frame's header: page number, then the database's size
// in pages after the commit for a commit's last frame, 0 for every other.
constexpr int kFrameHeaderBytes = 24;
constexpr std::int64_t kLogHeaderBytes = 32;

// A run of reads this close to each other is read ahead: a row of
// megabytes is a chain of pages one after the other, in the database or
// in the log (there each page after its frame's header).
constexpr sqlite3_int64 kSequentialGap = 64;

struct BatchedFile {
  sqlite3_file base;
  sqlite3_file* real;
  bool batches;    // the database or its log
  bool log;        // the write-ahead log
  char* buffer;    // bytes not handed to the system yet
  std::size_t used;
  std::size_t capacity;
  sqlite3_int64 at;  // where buffer[0] goes in the file
  bool commitFrameNext;  // a commit's last frame header came: its page is the commit's end
  char* ahead;           // bytes read ahead, as the file holds them
  std::size_t aheadUsed;
  sqlite3_int64 aheadAt;
  sqlite3_int64 lastReadEnd;  // where the last read ended; -1 before any
  std::uint64_t aheadEdges;   // transaction edges counted when it read ahead
};

// A transaction starts or ends at a lock of the database file or of its
// log's shared index. Another connection, in this program or another, may
// write the database and its log between two transactions, and the log's
// own file sees no lock of its own: so what any file read ahead holds only
// until the next edge of any connection's transaction.
std::atomic<std::uint64_t> transactionEdges{0};
void transactionEdge() { transactionEdges.fetch_add(1, std::memory_order_relaxed); }

sqlite3_vfs* systemVfs = nullptr;

BatchedFile* batched(sqlite3_file* file) { return reinterpret_cast<BatchedFile*>(file); }
const sqlite3_io_methods* real(BatchedFile* f) { return f->real->pMethods; }

int flush(BatchedFile* f) {
  if (f->used == 0) return SQLITE_OK;
  const int rc = real(f)->xWrite(f->real, f->buffer, static_cast<int>(f->used), f->at);
  f->used = 0;
  return rc;
}

// Gathers the bytes after those gathered; false when they cannot join them.
bool gather(BatchedFile* f, const void* data, std::size_t amount, sqlite3_int64 offset) {
  if (f->used != 0 && offset != f->at + static_cast<sqlite3_int64>(f->used)) return false;
  if (f->used + amount > kBatchBytes) return false;
  if (f->used + amount > f->capacity) {
    std::size_t grown = f->capacity == 0 ? 4096 : f->capacity;
    while (grown < f->used + amount) grown *= 2;
    void* buffer = std::realloc(f->buffer, grown);
    if (!buffer) return false;
    f->buffer = static_cast<char*>(buffer);
    f->capacity = grown;
  }
  if (f->used == 0) f->at = offset;
  std::memcpy(f->buffer + f->used, data, amount);
  f->used += amount;
  return true;
}

// What was read ahead no longer holds once the file changes.
void forgetAhead(BatchedFile* f) { f->aheadUsed = 0; }

// Serves a read from what was read ahead, or reads ahead for a read that
// follows the last one; false when the read goes to the system as it is.
bool readAhead(BatchedFile* f, void* out, int amount, sqlite3_int64 offset, int& rc) {
  const sqlite3_int64 end = offset + amount;
  const bool follows = f->lastReadEnd >= 0 && offset >= f->lastReadEnd && offset - f->lastReadEnd <= kSequentialGap;
  f->lastReadEnd = end;
  const std::uint64_t edges = transactionEdges.load(std::memory_order_relaxed);
  if (f->aheadEdges != edges) forgetAhead(f);
  if (f->aheadUsed == 0 || offset < f->aheadAt || end > f->aheadAt + static_cast<sqlite3_int64>(f->aheadUsed)) {
    if (!follows || amount >= static_cast<int>(kBatchBytes)) return false;
    sqlite3_int64 size = 0;
    if (real(f)->xFileSize(f->real, &size) != SQLITE_OK || end > size) return false;
    if (!f->ahead) f->ahead = static_cast<char*>(std::malloc(kBatchBytes));
    if (!f->ahead) return false;
    const auto length = static_cast<int>(std::min<sqlite3_int64>(static_cast<sqlite3_int64>(kBatchBytes), size - offset));
    rc = real(f)->xRead(f->real, f->ahead, length, offset);
    if (rc != SQLITE_OK) {
      forgetAhead(f);
      return true;
    }
    f->aheadAt = offset;
    f->aheadUsed = static_cast<std::size_t>(length);
    f->aheadEdges = edges;
  }
  std::memcpy(out, f->ahead + (offset - f->aheadAt), static_cast<std::size_t>(amount));
  rc = SQLITE_OK;
  return true;
}

bool isCommitFrameHeader(const BatchedFile* f, const void* data, int amount, sqlite3_int64 offset) {
  if (!f->log || amount != kFrameHeaderBytes || offset < kLogHeaderBytes) return false;
  const auto* bytes = static_cast<const unsigned char*>(data);
  return (bytes[4] | bytes[5] | bytes[6] | bytes[7]) != 0;
}

int xClose(sqlite3_file* file) {
  BatchedFile* f = batched(file);
  int rc = flush(f);
  std::free(f->buffer);
  std::free(f->ahead);
  f->buffer = f->ahead = nullptr;
  f->capacity = f->aheadUsed = 0;
  const int closed = real(f)->xClose(f->real);
  return rc != SQLITE_OK ? rc : closed;
}

int xRead(sqlite3_file* file, void* out, int amount, sqlite3_int64 offset) {
  BatchedFile* f = batched(file);
  if (int rc = flush(f); rc != SQLITE_OK) return rc;
  int rc = SQLITE_OK;
  if (f->batches && amount > 0 && readAhead(f, out, amount, offset, rc)) return rc;
  return real(f)->xRead(f->real, out, amount, offset);
}

int xWrite(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
  BatchedFile* f = batched(file);
  forgetAhead(f);
  if (!f->batches || amount <= 0) return real(f)->xWrite(f->real, data, amount, offset);
  const bool commitsNow = f->commitFrameNext;
  f->commitFrameNext = isCommitFrameHeader(f, data, amount, offset);
  if (!gather(f, data, static_cast<std::size_t>(amount), offset)) {
    if (int rc = flush(f); rc != SQLITE_OK) return rc;
    if (!gather(f, data, static_cast<std::size_t>(amount), offset))
      return real(f)->xWrite(f->real, data, amount, offset);
  }
  // The commit's last page: the transaction is in the system's hands before
  // SQLite counts it committed.
  return commitsNow ? flush(f) : SQLITE_OK;
}

int xTruncate(sqlite3_file* file, sqlite3_int64 size) {
  BatchedFile* f = batched(file);
  forgetAhead(f);
  if (int rc = flush(f); rc != SQLITE_OK) return rc;
  return real(f)->xTruncate(f->real, size);
}

int xSync(sqlite3_file* file, int flags) {
  BatchedFile* f = batched(file);
  if (int rc = flush(f); rc != SQLITE_OK) return rc;
  return real(f)->xSync(f->real, flags);
}

int xFileSize(sqlite3_file* file, sqlite3_int64* size) {
  BatchedFile* f = batched(file);
  if (int rc = flush(f); rc != SQLITE_OK) return rc;
  return real(f)->xFileSize(f->real, size);
}

int xLock(sqlite3_file* file, int level) {
  BatchedFile* f = batched(file);
  transactionEdge();
  if (int rc = flush(f); rc != SQLITE_OK) return rc;
  return real(f)->xLock(f->real, level);
}

int xUnlock(sqlite3_file* file, int level) {
  BatchedFile* f = batched(file);
  transactionEdge();
  if (int rc = flush(f); rc != SQLITE_OK) return rc;
  return real(f)->xUnlock(f->real, level);
}

int xCheckReservedLock(sqlite3_file* file, int* out) {
  BatchedFile* f = batched(file);
  return real(f)->xCheckReservedLock(f->real, out);
}

int xFileControl(sqlite3_file* file, int op, void* arg) {
  BatchedFile* f = batched(file);
  if (int rc = flush(f); rc != SQLITE_OK) return rc;
  return real(f)->xFileControl(f->real, op, arg);
}

int xSectorSize(sqlite3_file* file) {
  BatchedFile* f = batched(file);
  return real(f)->xSectorSize(f->real);
}

int xDeviceCharacteristics(sqlite3_file* file) {
  BatchedFile* f = batched(file);
  return real(f)->xDeviceCharacteristics(f->real);
}

int xShmMap(sqlite3_file* file, int page, int pageSize, int extend, void volatile** out) {
  BatchedFile* f = batched(file);
  if (real(f)->iVersion < 2 || !real(f)->xShmMap) return SQLITE_IOERR_SHMMAP;
  return real(f)->xShmMap(f->real, page, pageSize, extend, out);
}

int xShmLock(sqlite3_file* file, int offset, int n, int flags) {
  BatchedFile* f = batched(file);
  transactionEdge();
  if (real(f)->iVersion < 2 || !real(f)->xShmLock) return SQLITE_IOERR_SHMLOCK;
  return real(f)->xShmLock(f->real, offset, n, flags);
}

void xShmBarrier(sqlite3_file* file) {
  BatchedFile* f = batched(file);
  if (real(f)->iVersion >= 2 && real(f)->xShmBarrier) real(f)->xShmBarrier(f->real);
}

int xShmUnmap(sqlite3_file* file, int deleteFlag) {
  BatchedFile* f = batched(file);
  if (real(f)->iVersion < 2 || !real(f)->xShmUnmap) return SQLITE_OK;
  return real(f)->xShmUnmap(f->real, deleteFlag);
}

int xFetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** out) {
  BatchedFile* f = batched(file);
  *out = nullptr;
  if (int rc = flush(f); rc != SQLITE_OK) return rc;
  if (real(f)->iVersion < 3 || !real(f)->xFetch) return SQLITE_OK;
  return real(f)->xFetch(f->real, offset, amount, out);
}

int xUnfetch(sqlite3_file* file, sqlite3_int64 offset, void* page) {
  BatchedFile* f = batched(file);
  if (real(f)->iVersion < 3 || !real(f)->xUnfetch) return SQLITE_OK;
  return real(f)->xUnfetch(f->real, offset, page);
}

const sqlite3_io_methods kMethods = {
    3,        xClose,       xRead,         xWrite,      xTruncate,  xSync,      xFileSize,
    xLock,    xUnlock,      xCheckReservedLock, xFileControl, xSectorSize, xDeviceCharacteristics,
    xShmMap,  xShmLock,     xShmBarrier,   xShmUnmap,   xFetch,     xUnfetch};

constexpr std::size_t kRealOffset = (sizeof(BatchedFile) + 15) & ~std::size_t(15);

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  BatchedFile* f = batched(file);
  std::memset(f, 0, sizeof(BatchedFile));
  f->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + kRealOffset);
  const int rc = systemVfs->xOpen(systemVfs, name, f->real, flags, outFlags);
  if (rc != SQLITE_OK || !f->real->pMethods) {
    // SQLite closes only a file whose methods are set.
    if (f->real->pMethods) f->real->pMethods->xClose(f->real);
    f->base.pMethods = nullptr;
    return rc != SQLITE_OK ? rc : SQLITE_CANTOPEN;
  }
  f->log = (flags & SQLITE_OPEN_WAL) != 0;
  f->batches = f->log || (flags & SQLITE_OPEN_MAIN_DB) != 0;
  f->lastReadEnd = -1;
  f->base.pMethods = &kMethods;
  return SQLITE_OK;
}

int xDelete(sqlite3_vfs*, const char* name, int syncDir) { return systemVfs->xDelete(systemVfs, name, syncDir); }
int xAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
  return systemVfs->xAccess(systemVfs, name, flags, out);
}
int xFullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
  return systemVfs->xFullPathname(systemVfs, name, size, out);
}
void* xDlOpen(sqlite3_vfs*, const char* name) { return systemVfs->xDlOpen(systemVfs, name); }
void xDlError(sqlite3_vfs*, int size, char* out) { systemVfs->xDlError(systemVfs, size, out); }
void (*xDlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) {
  return systemVfs->xDlSym(systemVfs, handle, symbol);
}
void xDlClose(sqlite3_vfs*, void* handle) { systemVfs->xDlClose(systemVfs, handle); }
int xRandomness(sqlite3_vfs*, int size, char* out) { return systemVfs->xRandomness(systemVfs, size, out); }
int xSleep(sqlite3_vfs*, int micros) { return systemVfs->xSleep(systemVfs, micros); }
int xCurrentTime(sqlite3_vfs*, double* out) { return systemVfs->xCurrentTime(systemVfs, out); }
int xGetLastError(sqlite3_vfs*, int size, char* out) { return systemVfs->xGetLastError(systemVfs, size, out); }
int xCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
  if (systemVfs->iVersion >= 2 && systemVfs->xCurrentTimeInt64)
    return systemVfs->xCurrentTimeInt64(systemVfs, out);
  double days = 0;
  const int rc = systemVfs->xCurrentTime(systemVfs, &days);
  *out = static_cast<sqlite3_int64>(days * 86400000.0);
  return rc;
}

}  // namespace

const char* batchedWritesVfs() {
  static const char* const name = [] {
    static sqlite3_vfs vfs;
    systemVfs = sqlite3_vfs_find(nullptr);
    if (!systemVfs) return static_cast<const char*>(nullptr);
    std::memset(&vfs, 0, sizeof vfs);
    vfs.iVersion = 2;
    vfs.szOsFile = static_cast<int>(kRealOffset) + systemVfs->szOsFile;
    vfs.mxPathname = systemVfs->mxPathname;
    vfs.zName = "kvx-batched-writes";
    vfs.xOpen = xOpen;
    vfs.xDelete = xDelete;
    vfs.xAccess = xAccess;
    vfs.xFullPathname = xFullPathname;
    vfs.xDlOpen = xDlOpen;
    vfs.xDlError = xDlError;
    vfs.xDlSym = xDlSym;
    vfs.xDlClose = xDlClose;
    vfs.xRandomness = xRandomness;
    vfs.xSleep = xSleep;
    vfs.xCurrentTime = xCurrentTime;
    vfs.xGetLastError = xGetLastError;
    vfs.xCurrentTimeInt64 = xCurrentTimeInt64;
    if (sqlite3_vfs_register(&vfs, 0) != SQLITE_OK) return static_cast<const char*>(nullptr);
    return vfs.zName;
  }();
  return name;
}

}  // namespace data
