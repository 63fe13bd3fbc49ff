#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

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

}  // namespace platform
