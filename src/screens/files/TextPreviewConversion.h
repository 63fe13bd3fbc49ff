#pragma once
#include <QString>
#include <filesystem>
#include <optional>
#include <string>

namespace screens {

// The preview reads at most this much of a text file: a longer one shows
// its beginning, with a notice.
inline constexpr std::size_t kPreviewTextBytes = 256 * 1024;
// What the preview screen reads of the file it is given (a converted copy
// takes four bytes a character, and its byte-order mark).
inline constexpr std::size_t kPreviewShownBytes = 4 * kPreviewTextBytes + 4;

// The first `limit` bytes of a regular file, and whether it holds more;
// nothing when it cannot be read (devices and pipes are not).
struct FileBeginning {
  std::string bytes;
  bool more = false;
};
std::optional<FileBeginning> readFileBeginning(const std::filesystem::path& file, std::size_t limit);

// A text file made readable for the preview: its beginning (at most
// kPreviewTextBytes) decoded as UTF-8 when valid UTF-8, else as GB18030
// (valid UTF-8 read as GB18030 turns into other characters), written as
// UTF-32 little-endian with a byte-order mark, atomically, to "_" +
// `storedName` (cut to the file system's 255 bytes, keeping its extension)
// in `fileFolder`, replacing an older copy. Nothing when the
// source cannot be read or the copy cannot be written. Reads and writes
// files: not on the main thread.
struct ConvertedText {
  std::filesystem::path copy;
  bool beginningOnly = false;  // the source holds more than the copy
};
std::optional<ConvertedText> convertTextForPreview(const std::filesystem::path& source,
                                                   const std::filesystem::path& fileFolder,
                                                   const std::string& storedName);

// The text of a file's bytes as the preview reads them: UTF-32 with a
// byte-order mark (either order), else UTF-8 when valid, else GB18030. A
// character cut at the end (the bytes being a file's beginning) is left out.
QString previewText(const std::string& bytes);

// True when the last "."-part of the name is exactly "txt" (case matters:
// "a.TXT" is shown as it is).
bool isTextForConversion(const std::string& name);

// The text a preview shows of a file, read and prepared off the main
// thread: at most kPreviewTextBytes of a text file (of a converted copy,
// at most as many characters), decoded as `previewText` does, NULs left
// out. Nothing when the file cannot be read. (Its view bounds what laying
// out any part of it costs: see WholeTextBlocks.)
struct PreviewTextContent {
  QString text;
  bool more = false;  // the file holds more than the text shows
};
std::optional<PreviewTextContent> readTextForPreview(const std::filesystem::path& file);

}  // namespace screens
