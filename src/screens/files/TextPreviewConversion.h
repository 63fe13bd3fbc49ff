#pragma once
#include <QString>
#include <filesystem>
#include <optional>
#include <string>

namespace screens {

// A text file made readable for the preview: its bytes decoded as UTF-8
// when they are valid UTF-8, else as GB18030 (valid UTF-8 read as GB18030
// turns into other characters), written as UTF-32 little-endian with a
// byte-order mark, atomically, to "_" + `storedName` in `fileFolder`,
// replacing an older copy. Returns the copy's path; nothing when the source
// cannot be read or the copy cannot be written.
std::optional<std::filesystem::path> convertTextForPreview(const std::filesystem::path& source,
                                                           const std::filesystem::path& fileFolder,
                                                           const std::string& storedName);

// The text of a file's bytes as the preview reads them: UTF-32 with a
// byte-order mark (either order), else UTF-8 when valid, else GB18030.
QString previewText(const std::string& bytes);

// True when the last "."-part of the name is exactly "txt" (case matters:
// "a.TXT" is shown as it is).
bool isTextForConversion(const std::string& name);

}  // namespace screens
