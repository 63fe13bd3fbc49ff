#include "screens/messages/labels/FaceReplacedText.h"

#include <QStringDecoder>
#include <cstring>

#include "platform/WorkTally.h"
#include "screens/messages/text/FaceCodes.h"

namespace screens {

namespace {

// The face names in UTF-16, made as the program compiles: a whole text is
// a few million of them, copied as they stand.
constexpr std::size_t kLongestName = 8;
struct Utf16Name {
  char16_t units[kLongestName] = {};
  std::size_t size = 0;
};
struct Utf16Names {
  Utf16Name names[kFaceCodes.size()];
};

// Face names are brackets and characters of the Basic Multilingual Plane
// (one to three UTF-8 bytes, one UTF-16 unit each).
constexpr bool basicUtf8(std::string_view utf8) {
  for (char c : utf8)
    if (static_cast<unsigned char>(c) >= 0xF0) return false;
  return true;
}

constexpr Utf16Name utf16Of(std::string_view utf8) {
  Utf16Name name;
  for (std::size_t i = 0; i < utf8.size() && name.size < kLongestName;) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const std::size_t bytes = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : 3;
    char32_t c = bytes == 1 ? lead : bytes == 2 ? (lead & 0x1Fu) : (lead & 0x0Fu);
    for (std::size_t k = 1; k < bytes && i + k < utf8.size(); ++k)
      c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3Fu);
    name.units[name.size++] = static_cast<char16_t>(c);
    i += bytes;
  }
  return name;
}

constexpr Utf16Names makeUtf16Names() {
  Utf16Names made;
  for (std::size_t i = 0; i < kFaceCodes.size(); ++i) made.names[i] = utf16Of(kFaceCodes[i].name);
  return made;
}
constexpr Utf16Names kUtf16Names = makeUtf16Names();

// Every name converts whole and takes no more UTF-16 units than its code
// takes bytes, so the result never needs more room than the text.
constexpr bool namesFitInTheirCodes() {
  for (std::size_t i = 0; i < kFaceCodes.size(); ++i) {
    const std::string_view name = kFaceCodes[i].name;
    std::size_t characters = 0;
    for (char c : name) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    if (!basicUtf8(name) || characters > kLongestName || kUtf16Names.names[i].size != characters ||
        characters > kFaceCodes[i].code.size())
      return false;
  }
  return true;
}
static_assert(namesFitInTheirCodes(), "a face name takes no more UTF-16 units than its code takes bytes");

}  // namespace

QString faceReplacedText(std::string_view text) {
  platform::workTally().textBytesConverted += text.size();
  // QString::fromUtf8 drops a byte order mark that begins the text, and
  // keeps any other.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
  // Each piece between codes decodes as the whole text would: pieces end
  // before "/" or after a letter, where no UTF-8 character is cut.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
  QString out(static_cast<qsizetype>(text.size()) + 1, Qt::Uninitialized);
  QChar* const begin = out.data();
  QChar* at = begin;
  forEachFaceCode(
      text,
      [&](std::string_view run) {
        at = utf8.appendToBuffer(at, QByteArrayView(run.data(), static_cast<qsizetype>(run.size())));
      },
      [&](const FaceCode& c) {
        const Utf16Name& name = kUtf16Names.names[&c - kFaceCodes.data()];
        std::memcpy(static_cast<void*>(at), name.units, name.size * sizeof(char16_t));
        at += name.size;
      });
  out.truncate(at - begin);
  return out;
}

}  // namespace screens
