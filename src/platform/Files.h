#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <cstdio>
#include <string>
#include <string_view>

namespace platform {

// The program's name as used for its data and configuration folders.
inline constexpr const char* kAppFolderName = "KorvexIM";

// Where the system's user database says this user's home is; none when
// it has no record of the user.
std::optional<std::filesystem::path> userRecordHome();
using UserRecordHome = std::optional<std::filesystem::path> (*)();
// The user's home folder: HOME when it holds an absolute path, else the
// user's record (never a shared folder such as /tmp, nor the working
// folder); none without either.
std::optional<std::filesystem::path> homeFolder(UserRecordHome record = userRecordHome);

// $XDG_DATA_HOME/KorvexIM (default <home>/.local/share/KorvexIM, also when
// the variable holds a relative path): the phone's documents directory.
// Empty when the variable is not absolute and there is no home folder.
std::filesystem::path documentsRoot(UserRecordHome record = userRecordHome);
// $XDG_CONFIG_HOME/KorvexIM (default <home>/.config/KorvexIM); empty likewise.
std::filesystem::path configRoot(UserRecordHome record = userRecordHome);

// The account's data is the user's alone: every folder the program makes
// is 0700 and every file it writes 0600, whatever the umask (a picture
// saved for the person outside these folders keeps the ordinary mode).
inline constexpr unsigned kPrivateFolderMode = 0700;
inline constexpr unsigned kPrivateFileMode = 0600;

// Makes the folder with every missing parent, each 0700.
bool makeFolders(const std::filesystem::path& dir);
// Makes an empty file 0600 where none is (an existing one is left as it
// is), for a writer that creates files with the ordinary mode (a media
// pipeline's file sink, which truncates what it finds and keeps its mode).
bool makePrivateFile(const std::filesystem::path& file);
// Writes through a temporary file and a rename, so readers see old or new, never half.
bool writeFileAtomically(const std::filesystem::path& file, const std::string& bytes);

// An earlier version made the folder and what it holds with the ordinary
// modes: when the folder is found open to group or others, every folder and
// file under it (and at last the folder itself) loses the group's and
// others' rights. Links are never followed, entries of another user are
// left alone, and nothing above the folder changes. A folder already shut
// is not walked again. Answers how many entries changed.
std::size_t narrowToOwner(const std::filesystem::path& folder);

// Whether the name is one the program gives its temporary files (those of
// AtomicFileWriter): ".kvx-" with 16 lower-case hex digits and ".tmp".
bool isOwnTemporaryName(std::string_view name);
// Removes the program's temporary files left in the folder (not below it)
// by a crash, a kill or a cut exit; those a writer of this process still
// holds stay, and so does every other name. For a caller that knows no
// other process of the program writes there. Answers how many went.
std::size_t removeStaleTemporaryFiles(const std::filesystem::path& folder);

// The same for a file written piece by piece: the pieces go into a temporary
// file beside it, which `commit` renames into place. Dropped uncommitted
// (a failed or abandoned write), the temporary file is removed.
class AtomicFileWriter {
 public:
  AtomicFileWriter() = default;
  ~AtomicFileWriter() { abandon(); }
  AtomicFileWriter(AtomicFileWriter&& other) noexcept;
  AtomicFileWriter& operator=(AtomicFileWriter&& other) noexcept;
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  // Makes the folder and the temporary file; false when either fails.
  bool open(const std::filesystem::path& file);
  // False once any write has failed (the file then cannot be committed).
  bool append(std::string_view bytes);
  // Puts the file in place (replacing one of its name); false on any failure.
  bool commit();
  void abandon();
  bool isOpen() const { return out_ != nullptr; }

 private:
  std::FILE* out_ = nullptr;
  std::filesystem::path file_, temporary_;
  bool failed_ = false;
};
std::optional<std::string> readWholeFile(const std::filesystem::path& file);
// -1 when the file does not exist.
std::int64_t fileSize(const std::filesystem::path& file);
// MD5 of the file's contents as 32 lower-case hex digits, read in 1 KiB chunks.
std::optional<std::string> fileMD5(const std::filesystem::path& file);

// True when the text can be used as one path component: not empty, no "/",
// "\", NUL or control characters, and not "." or "..".
bool isSafeFileName(const std::string& name);
// Makes a path component of the text: separators, control characters and NUL
// become "_"; "", "." and ".." become "_", "_" and "__". A safe name stays as it is.
std::string safeFileName(const std::string& name);

// The file system's limit on one name, in bytes.
inline constexpr std::size_t kMaxFileNameBytes = 255;
// A name from outside (a received file's name or ID) as part of a local
// name, by the one rule every writer and reader of such files uses:
// separators, NUL and control characters dropped, then every ".." dropped.
std::string nameComponent(std::string_view text);
// The name in at most `budget` bytes: cut at a UTF-8 character boundary,
// its extension (a last "."-part of up to 32 bytes) kept. A name that fits
// stays as it is.
std::string fittedFileName(const std::string& name, std::size_t budget = kMaxFileNameBytes);

// Puts the folder's own entries on the disk (the names made, renamed or
// removed in it), so that a rename into it outlasts a power cut; false when
// the folder cannot be opened or synced.
bool syncFolder(const std::filesystem::path& folder);
// For tests: `watch` is told each folder that `syncFolder` synced, on the
// syncing thread, right after the sync; an empty one ends the watch. It
// must not sync a folder itself.
using FolderSyncWatch = std::function<void(const std::filesystem::path&)>;
void watchFolderSyncs(FolderSyncWatch watch);

}  // namespace platform
