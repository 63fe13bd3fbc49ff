/*
 * Finds the user's data and configuration folders, makes folders and files with owner-only modes,
 * and writes files through a temporary beside them that a rename puts in place. AtomicFileWriter
 * holds its temporary's name in a process-wide set from open until commit or abandon, so
 * removeStaleTemporaryFiles, which deletes leftover files with names of that form, skips any name
 * a live writer holds. narrowToOwner works through open descriptors to strip group and other
 * rights from a folder tree. The rest reads, sizes and hashes files, turns outside text into name
 * components, and syncs folders, telling an optional test hook after each sync.
 */
#include "platform/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <openssl/evp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <random>
#include <set>
#include <system_error>
#include <utility>
#include <vector>

namespace platform {

namespace fs = std::filesystem;

std::optional<fs::path> userRecordHome() {
  // sysconf may answer -1 when there is no fixed limit, so 4096 bytes is the first try; the loop
  // below doubles the buffer on ERANGE, up to a last try of 1 MiB.
  long hint = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(hint > 0 ? static_cast<std::size_t>(hint) : 4096);
  passwd record{};
  passwd* found = nullptr;
  int rc = 0;
  while ((rc = ::getpwuid_r(::geteuid(), &record, buffer.data(), buffer.size(), &found)) == ERANGE &&
         buffer.size() < (std::size_t{1} << 20))
    buffer.resize(buffer.size() * 2);
  // A failed lookup, no record, or a home that is not absolute all count as no home, matching the
  // rule applied to HOME.
  if (rc != 0 || !found || !found->pw_dir || found->pw_dir[0] != '/') return std::nullopt;
  return fs::path(found->pw_dir);
}

std::optional<fs::path> homeFolder(UserRecordHome record) {
  // A relative HOME would put the data under whatever folder the program
  // was started in: it counts as none.
  const char* home = std::getenv("HOME");
  if (home && *home == '/') return fs::path(home);
  // A null record function together with an unusable HOME gives no home folder.
  return record ? record() : std::nullopt;
}

static fs::path xdgFolder(const char* variable, const char* fallback, UserRecordHome record) {
  const char* value = std::getenv(variable);
  if (value && *value == '/') return fs::path(value) / kAppFolderName;  // relative values are invalid and ignored
  const std::optional<fs::path> home = homeFolder(record);
  // Without a home the empty path is returned, so callers must treat an empty root as no folder.
  // Example: HOME=/home/u with XDG_DATA_HOME unset gives /home/u/.local/share/KorvexIM.
  return home ? *home / fallback / kAppFolderName : fs::path();
}

fs::path documentsRoot(UserRecordHome record) { return xdgFolder("XDG_DATA_HOME", ".local/share", record); }
fs::path configRoot(UserRecordHome record) { return xdgFolder("XDG_CONFIG_HOME", ".config", record); }

bool makeFolders(const fs::path& dir) {
  std::error_code ec;
  if (dir.empty()) return false;
  // An existing folder returns at once and its mode is not touched; only the parts made below get
  // 0700.
  if (fs::is_directory(dir, ec)) return true;
  fs::path made;
  for (const fs::path& part : dir) {
    made /= part;
    // Each prefix is made in turn: for /a/b/c the tries are /, /a, /a/b, /a/b/c. EEXIST, or a
    // directory made by someone else meanwhile, lets the walk go on.
    if (::mkdir(made.c_str(), kPrivateFolderMode) != 0 && errno != EEXIST && !fs::is_directory(made, ec)) return false;
  }
  // EEXIST from a part that is not a directory gets past the loop, so this last check is what
  // rejects it.
  return fs::is_directory(dir, ec);
}

bool makePrivateFile(const fs::path& file) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kPrivateFileMode);
  // An existing file counts as success and keeps its own mode; any other open failure gives false.
  if (fd < 0) return errno == EEXIST;
  ::close(fd);
  return true;
}

namespace {

// The names of the temporary files the AtomicFileWriters of this process
// hold now (random, so a name alone tells them, however the folder is
// spelled): a clean-up of stale ones leaves them alone.
std::mutex gLiveMutex;
std::set<std::string>& liveTemporaries() {
  static std::set<std::string> live;
  return live;
}

void holdTemporary(const fs::path& file) {
  std::lock_guard lock(gLiveMutex);
  // Only the file name is stored: its 16 random hex digits identify the temporary whatever
  // spelling of its folder the caller used.
  liveTemporaries().insert(file.filename().native());
}

void releaseTemporary(const fs::path& file) {
  std::lock_guard lock(gLiveMutex);
  liveTemporaries().erase(file.filename().native());
}

constexpr std::string_view kTemporaryPrefix = ".kvx-";
constexpr std::string_view kTemporarySuffix = ".tmp";
constexpr std::size_t kTemporaryDigits = 16;

}  // namespace

bool isOwnTemporaryName(std::string_view name) {
  // Exactly 5 + 16 + 4 = 25 bytes, as in ".kvx-0123456789abcdef.tmp".
  if (name.size() != kTemporaryPrefix.size() + kTemporaryDigits + kTemporarySuffix.size()) return false;
  if (!name.starts_with(kTemporaryPrefix) || !name.ends_with(kTemporarySuffix)) return false;
  for (char c : name.substr(kTemporaryPrefix.size(), kTemporaryDigits))
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

std::size_t removeStaleTemporaryFiles(const fs::path& folder) {
  std::size_t removed = 0;
  std::error_code ec;
  // A folder that cannot be read, or a failed step, ends the scan with the count removed so far.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& path = it->path();
    if (!isOwnTemporaryName(path.filename().native())) continue;
    struct stat st {};
    // lstat does not follow links, so a link bearing such a name is not regular and stays; only
    // regular files are removed.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    std::lock_guard lock(gLiveMutex);
    // open holds a name before it creates the file, so any file of a live writer found here is
    // already in the set; the lock keeps this check and the unlink together, so no release comes
    // between them.
    if (liveTemporaries().contains(path.filename().native())) continue;
    if (::unlink(path.c_str()) == 0) ++removed;
  }
  return removed;
}

namespace {

constexpr mode_t kGroupAndOthers = 077;
// Deeper than the program ever makes folders; what lies further down is left.
constexpr int kDeepestNarrowed = 16;

// Keeps the owner bits and the setuid, setgid and sticky bits and clears group and other: 0755
// becomes 0700, 01777 becomes 01700.
bool narrowOpen(int fd, mode_t mode) { return ::fchmod(fd, mode & 07777 & ~kGroupAndOthers) == 0; }

// Narrows what the open folder holds, never following a link: each entry
// is opened without following one and changed through what was opened.
std::size_t narrowEntries(int folder, int depth) {
  if (depth > kDeepestNarrowed) return 0;
  // A second descriptor goes to fdopendir, which owns it until closedir closes it, so `folder`
  // stays open for fstatat and openat and is the caller's to close.
  const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return 0;
  DIR* entries = ::fdopendir(listing);
  if (!entries) {
    ::close(listing);
    return 0;
  }
  std::size_t narrowed = 0;
  const uid_t user = ::geteuid();
  while (const dirent* entry = ::readdir(entries)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat st {};
    // Entries are examined without following links, and other users' entries are skipped; a link
    // is neither a directory nor a regular file, so it is left.
    if (::fstatat(folder, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || st.st_uid != user) continue;
    if (S_ISDIR(st.st_mode)) {
      // O_NOFOLLOW makes this open fail when the entry was swapped for a link after fstatat.
      const int sub = ::openat(folder, entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (sub < 0) continue;
      narrowed += narrowEntries(sub, depth + 1);
      // Children first, then the subfolder itself, changed through its open descriptor.
      if ((st.st_mode & kGroupAndOthers) && narrowOpen(sub, st.st_mode)) ++narrowed;
      ::close(sub);
    } else if (S_ISREG(st.st_mode) && (st.st_mode & kGroupAndOthers)) {
      // O_NONBLOCK and O_NOCTTY keep an entry swapped for a FIFO or a terminal from blocking the
      // open or becoming the controlling terminal; the fstat below then rejects it.
      const int file = ::openat(folder, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
      if (file < 0) continue;
      struct stat opened {};
      // Still a regular file with the listed inode, so the mode that changes belongs to the file
      // that was checked.
      if (::fstat(file, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_ino == st.st_ino &&
          narrowOpen(file, opened.st_mode))
        ++narrowed;
      ::close(file);
    }
  }
  ::closedir(entries);
  return narrowed;
}

}  // namespace

std::size_t narrowToOwner(const fs::path& folder) {
  // With O_NOFOLLOW, a folder path that is itself a link opens nothing and nothing changes.
  const int top = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (top < 0) return 0;
  struct stat st {};
  std::size_t narrowed = 0;
  // The walk runs only when the top folder belongs to this user and is still open to group or
  // others; a top folder already shut returns 0 without looking inside.
  if (::fstat(top, &st) == 0 && st.st_uid == ::geteuid() && (st.st_mode & kGroupAndOthers)) {
    narrowed = narrowEntries(top, 0);
    // The folder itself last: a walk cut short is walked again at the next start.
    if (narrowOpen(top, st.st_mode)) ++narrowed;
  }
  ::close(top);
  return narrowed;
}

bool writeFileAtomically(const fs::path& file, const std::string& bytes) {
  AtomicFileWriter writer;
  // Each step short-circuits, and on failure the writer's destructor abandons the temporary.
  return writer.open(file) && writer.append(bytes) && writer.commit();
}

AtomicFileWriter::AtomicFileWriter(AtomicFileWriter&& other) noexcept
    : out_(std::exchange(other.out_, nullptr)),
      file_(std::move(other.file_)),
      temporary_(std::move(other.temporary_)),
      failed_(other.failed_) {}

AtomicFileWriter& AtomicFileWriter::operator=(AtomicFileWriter&& other) noexcept {
  if (this != &other) {
    // This writer's own open temporary is closed and removed first, so it is not left behind.
    abandon();
    // The source keeps no stream, so its destructor removes nothing.
    out_ = std::exchange(other.out_, nullptr);
    file_ = std::move(other.file_);
    temporary_ = std::move(other.temporary_);
    failed_ = other.failed_;
  }
  return *this;
}

// The temporary file's name beside the file: short and of one length
// whatever the file's name, so every name the file system takes can be
// written; hidden, and never a name the program gives a file.
static fs::path temporaryBeside(const fs::path& file, std::random_device& random) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string name(kTemporaryPrefix);
  for (std::size_t digit = 0; digit < kTemporaryDigits; digit += 8)
    for (unsigned bits = random(), i = 0; i < 8; ++i, bits >>= 4) name += kHex[bits & 15];
  return file.parent_path() / (name + std::string(kTemporarySuffix));
}

bool AtomicFileWriter::open(const fs::path& file) {
  abandon();
  // A missing parent folder is made 0700; a bare name has no parent and is written in the working
  // folder.
  if (file.has_parent_path() && !makeFolders(file.parent_path())) return false;
  std::random_device random;
  file_ = file;
  // A name another writer holds is taken again; any other failure ends it.
  for (int attempt = 0; attempt < 8 && !out_; ++attempt) {
    temporary_ = temporaryBeside(file, random);
    // The name is held before the file exists, so a clean-up never finds this file unheld.
    holdTemporary(temporary_);
    const int fd = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kPrivateFileMode);
    // errno is saved at once, because the calls below may change it.
    const int error = errno;
    if (fd >= 0) {
      out_ = ::fdopen(fd, "wb");
      // When fdopen fails, the empty temporary is closed and removed; fd was valid, so the loop
      // goes on with a new name.
      if (!out_) {
        ::close(fd);
        std::error_code ec;
        fs::remove(temporary_, ec);
      }
    }
    // A name that did not become an open stream is released, however this attempt failed.
    if (!out_) releaseTemporary(temporary_);
    if (fd < 0 && error != EEXIST) break;
  }
  // With no stream, failed_ makes every later append return false.
  failed_ = out_ == nullptr;
  return out_ != nullptr;
}

bool AtomicFileWriter::append(std::string_view bytes) {
  if (!out_ || failed_) return false;
  // After one short write every later append is refused, and commit discards the file.
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), out_) != bytes.size()) failed_ = true;
  return !failed_;
}

bool AtomicFileWriter::commit() {
  if (!out_) return false;
  bool ok = !failed_ && std::fflush(out_) == 0;
  // The stream is closed in every case; the file is renamed only when no write failed and both the
  // flush and the close succeeded.
  ok = std::fclose(std::exchange(out_, nullptr)) == 0 && ok;
  std::error_code ec;
  // rename replaces a file of that name in one step, so readers see either the old file or the new
  // one.
  if (ok) fs::rename(temporary_, file_, ec);
  ok = ok && !ec;
  // On any failure the temporary is removed, so no partial file stays beside the target.
  if (!ok) fs::remove(temporary_, ec);
  // The name is released only once the temporary has been renamed or removed.
  releaseTemporary(temporary_);
  return ok;
}

void AtomicFileWriter::abandon() {
  // Nothing to do after commit or a failed open, since out_ is then null.
  if (!out_) return;
  std::fclose(std::exchange(out_, nullptr));
  std::error_code ec;
  fs::remove(temporary_, ec);
  releaseTemporary(temporary_);
}

// A directory opens as a stream on Linux and reads as empty; it is no file.
static bool isDirectory(const fs::path& file) {
  std::error_code ec;
  return fs::is_directory(file, ec);
}

std::optional<std::string> readWholeFile(const fs::path& file) {
  if (isDirectory(file)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Only a read error counts; reaching the end sets eof and fail, as expected. An empty file gives
  // an empty string.
  if (in.bad()) return std::nullopt;
  return data;
}

std::int64_t fileSize(const fs::path& file) {
  std::error_code ec;
  auto size = fs::file_size(file, ec);
  // Also -1 for a directory and for any other error file_size reports.
  return ec ? -1 : static_cast<std::int64_t>(size);
}

std::optional<std::string> fileMD5(const fs::path& file) {
  if (isDirectory(file)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  EVP_DigestInit_ex(ctx, EVP_md5(), nullptr);
  char chunk[1024];
  while (in) {
    in.read(chunk, sizeof chunk);
    // The last, partial chunk still goes into the digest, through gcount.
    if (in.gcount() > 0) EVP_DigestUpdate(ctx, chunk, static_cast<size_t>(in.gcount()));
  }
  // A read error drops the digest instead of returning the hash of part of the file.
  if (in.bad()) {
    EVP_MD_CTX_free(ctx);
    return std::nullopt;
  }
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  EVP_DigestFinal_ex(ctx, digest, &len);
  EVP_MD_CTX_free(ctx);
  static const char* hex = "0123456789abcdef";
  std::string out;
  // Two hex digits per byte, high nibble first: MD5's 16 bytes give 32 characters.
  for (unsigned i = 0; i < len; ++i) {
    out += hex[digest[i] >> 4];
    out += hex[digest[i] & 15];
  }
  return out;
}

bool isSafeFileName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (unsigned char c : name)
    if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f) return false;
  return true;
}

std::string safeFileName(const std::string& name) {
  std::string out;
  out.reserve(name.size());
  // Each rejected byte becomes one "_", so the length is unchanged: "a/b" becomes "a_b".
  for (unsigned char c : name) out += (c == '/' || c == '\\' || c < 0x20 || c == 0x7f) ? '_' : static_cast<char>(c);
  // Only the whole names "." and ".." are replaced; "..." or "a..b" stays as it is.
  if (out.empty() || out == ".") return "_";
  if (out == "..") return "__";
  return out;
}

std::string nameComponent(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Dropping the first ".." until none is left keeps one dot of a run of an
  // odd number and none of an even one: done in one pass.
  std::size_t dots = 0;
  auto endRun = [&] {
    // A run of 3 dots keeps one ("a...b" gives "a.b") and a run of 2 keeps none ("a..b" gives
    // "ab"). Dropped separators do not end a run, so "a./.b" gives "ab".
    if (dots % 2) out += '.';
    dots = 0;
  };
  for (unsigned char c : text) {
    if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f) continue;
    if (c == '.') {
      ++dots;
      continue;
    }
    endRun();
    out += static_cast<char>(c);
  }
  // Closes a run at the end of the text, so "x." keeps its dot.
  endRun();
  return out;
}

namespace {

// An extension longer than this is part of the name, not kept when cutting.
constexpr std::size_t kLongestKeptExtension = 32;

// Where to cut a text of bytes at or before `at` so that no UTF-8 character is split.
std::size_t characterBoundary(std::string_view text, std::size_t at) {
  while (at > 0 && at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
  // Steps back over UTF-8 continuation bytes (10xxxxxx) to a lead byte; 0 and the text's length
  // are returned unchanged.
  return at;
}

}  // namespace

std::string fittedFileName(const std::string& name, std::size_t budget) {
  // The budget counts bytes, not characters.
  if (name.size() <= budget) return name;
  std::string extension;
  // A dot at position 0 marks no extension, so ".profile" is cut as a whole name.
  if (const std::size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0 &&
                                               name.size() - dot <= kLongestKeptExtension)
    extension = name.substr(dot);
  // An extension that leaves no room for the stem is dropped, and the whole name is cut.
  if (extension.size() >= budget) extension.clear();
  const std::string_view stem = std::string_view(name).substr(0, name.size() - extension.size());
  // Example: a 300-byte name ending ".jpg" with budget 255 keeps 251 stem bytes (fewer if a
  // character would split) plus ".jpg", 255 in all.
  const std::size_t cut = characterBoundary(stem, budget - extension.size());
  return std::string(stem.substr(0, cut)) + extension;
}

namespace {

std::mutex& folderSyncWatchMutex() {
  static std::mutex mutex;
  return mutex;
}

FolderSyncWatch& folderSyncWatch() {
  static FolderSyncWatch watch;
  return watch;
}

}  // namespace

bool syncFolder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  int rc;
  // fsync is tried again when a signal interrupts it.
  do rc = ::fsync(fd);
  while (rc != 0 && errno == EINTR);
  ::close(fd);
  if (rc != 0) return false;
  std::lock_guard lock(folderSyncWatchMutex());
  // The hook runs under its mutex, so replacing it with watchFolderSyncs waits for a call in
  // progress.
  if (folderSyncWatch()) folderSyncWatch()(folder);
  return true;
}

void watchFolderSyncs(FolderSyncWatch watch) {
  std::lock_guard lock(folderSyncWatchMutex());
  folderSyncWatch() = std::move(watch);
}

}  // namespace platform
