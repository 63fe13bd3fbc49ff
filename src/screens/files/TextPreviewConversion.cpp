#include "screens/files/TextPreviewConversion.h"

#include <fstream>

#include "platform/Files.h"
#include "platform/Text.h"

namespace screens {

namespace {

// The length of the bytes without a UTF-8 sequence cut off at their end.
std::size_t withoutCutSequence(std::string_view bytes) {
  const std::size_t size = bytes.size();
  for (std::size_t back = 1; back <= 3 && back <= size; ++back) {
    const auto byte = static_cast<unsigned char>(bytes[size - back]);
    if ((byte & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    const std::size_t needed = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    return needed > back ? size - back : size;
  }
  return size;
}

QString decodeText(const std::string& bytes) {
  if (platform::checkUtf8(bytes) == platform::Utf8Status::Valid) return QString::fromStdString(bytes);
  const std::string_view whole = std::string_view(bytes).substr(0, withoutCutSequence(bytes));
  if (whole.size() < bytes.size() && platform::checkUtf8(whole) == platform::Utf8Status::Valid)
    return QString::fromUtf8(whole.data(), static_cast<qsizetype>(whole.size()));
  return QString::fromStdString(platform::gb18030ToUtf8(bytes));
}

void appendLittleEndian(std::string& out, char32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

char32_t readWord(const std::string& bytes, std::size_t at, bool littleEndian) {
  char32_t value = 0;
  for (int i = 0; i < 4; ++i) {
    const auto byte = static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(littleEndian ? i : 3 - i)]);
    value |= static_cast<char32_t>(byte) << (8 * i);
  }
  return value;
}

}  // namespace

bool isTextForConversion(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  return dot != std::string::npos && name.compare(dot + 1, std::string::npos, "txt") == 0;
}

std::optional<FileBeginning> readFileBeginning(const std::filesystem::path& file, std::size_t limit) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  FileBeginning beginning;
  beginning.bytes.resize(limit);
  in.read(beginning.bytes.data(), static_cast<std::streamsize>(limit));
  beginning.bytes.resize(static_cast<std::size_t>(in.gcount()));
  beginning.more = beginning.bytes.size() == limit && in.peek() != std::char_traits<char>::eof();
  return beginning;
}

std::optional<ConvertedText> convertTextForPreview(const std::filesystem::path& source,
                                                   const std::filesystem::path& fileFolder,
                                                   const std::string& storedName) {
  const auto beginning = readFileBeginning(source, kPreviewTextBytes);
  if (!beginning) return std::nullopt;
  const QString text = decodeText(beginning->bytes);
  std::string utf32;
  appendLittleEndian(utf32, 0xFEFF);
  for (char32_t c : text.toStdU32String()) appendLittleEndian(utf32, c);
  if (!platform::makeFolders(fileFolder)) return std::nullopt;
  // The stored name is the caller's; only its last component names the copy.
  const std::string base = std::filesystem::path(storedName).filename().string();
  if (base.empty() || base == "." || base == "..") return std::nullopt;
  // Cut like the document's own name when "_" makes it too long.
  const std::filesystem::path copy = fileFolder / platform::fittedFileName("_" + base);
  if (!platform::writeFileAtomically(copy, utf32)) return std::nullopt;
  return ConvertedText{copy, beginning->more};
}

std::optional<PreviewTextContent> readTextForPreview(const std::filesystem::path& file) {
  // A converted copy takes four bytes a character: it is read as far as
  // kPreviewTextBytes characters; any other file, kPreviewTextBytes bytes.
  const auto head = readFileBeginning(file, 4);
  if (!head) return std::nullopt;
  const bool utf32 = head->bytes.size() == 4 && (readWord(head->bytes, 0, true) == 0xFEFF ||
                                                 readWord(head->bytes, 0, false) == 0xFEFF);
  const auto beginning = readFileBeginning(file, utf32 ? kPreviewShownBytes : kPreviewTextBytes);
  if (!beginning) return std::nullopt;
  QString text = previewText(beginning->bytes);
  // NUL characters (a file's holes, a binary's padding) show as nothing:
  // laid out, each would cost a glyph lookup for no character.
  text.remove(QChar(0));
  return PreviewTextContent{std::move(text), beginning->more};
}

QString previewText(const std::string& bytes) {
  if (bytes.size() >= 4) {
    const char32_t le = readWord(bytes, 0, true);
    const char32_t be = readWord(bytes, 0, false);
    if (le == 0xFEFF || be == 0xFEFF) {
      const bool little = le == 0xFEFF;
      std::u32string text;
      for (std::size_t at = 4; at + 4 <= bytes.size(); at += 4) text.push_back(readWord(bytes, at, little));
      return QString::fromStdU32String(text);
    }
  }
  return decodeText(bytes);
}

}  // namespace screens
