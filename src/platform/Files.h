#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <cstdio>
#include <string>
#include <string_view>

namespace platform {

// The program's name as used for its data and configuration folders.
inline constexpr const char* kAppFolderName = "KorvexIM";

// $XDG_DATA_HOME/KorvexIM (default ~/.local/share/KorvexIM, also when the
// variable holds a relative path): the phone's documents directory.
std::filesystem::path documentsRoot();
// $XDG_CONFIG_HOME/KorvexIM (default ~/.config/KorvexIM).
std::filesystem::path configRoot();

bool makeFolders(const std::filesystem::path& dir);
// Writes through a temporary file and a rename, so readers see old or new, never half.
bool writeFileAtomically(const std::filesystem::path& file, const std::string& bytes);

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

}  // namespace platform
