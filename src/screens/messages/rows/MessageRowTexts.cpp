/*
 * Turns message values into the strings the rows show: voice picture names and durations, file
 * icon names, mixed-row size texts and information-row texts. A file icon is used only when the
 * ImageExists check passes, by default a check that the message art has that picture; otherwise
 * the name falls back to "file_unknow". Numeric fields are read with leadingInteger, which accepts
 * trailing text and saturates instead of overflowing.
 */
#include "screens/messages/rows/MessageRowTexts.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/LocalizedStrings.h"
#include "screens/messages/labels/MessageArt.h"
#include "screens/messages/rows/BubbleText.h"

namespace screens::rowtexts {

namespace {

constexpr const char* kUnknownFileIcon = "file_unknow";
constexpr const char* kFolderIcon = "file_folder";
constexpr std::int64_t kMegabyte = 1048576;

const char* bucketName(VoiceBucket bucket) {
  switch (bucket) {
    case VoiceBucket::Short: return "short";
    case VoiceBucket::Mid: return "mid";
    case VoiceBucket::Long: return "long";
  }
  // Reached only for a value outside the three enumerators.
  return "short";
}

QString voiceImageName(double seconds, bool outgoing, int frame) {
  // For example 15 seconds, outgoing, frame 2 gives "voice_mid_self_2".
  return QStringLiteral("voice_%1_%2_%3")
      .arg(QLatin1String(bucketName(voiceBucket(seconds))), outgoing ? QStringLiteral("self") : QStringLiteral("other"))
      .arg(frame);
}

// An extension that can name a picture: letters and digits only.
bool isPlainExtension(const QString& ext) {
  // The caller has already lowered the case; an empty extension, as in "notes.", or one longer
  // than 16 characters is refused.
  if (ext.isEmpty() || ext.size() > 16) return false;
  for (QChar c : ext) {
    // Only ASCII lower-case letters and digits pass, so "tar-gz" or any non-ASCII extension gives
    // the unknown icon.
    if (!((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))) return false;
  }
  return true;
}

// The leading integer of a text, as the platform's intValue reads it:
// blanks, a sign, digits up to the first other character; saturating.
std::int64_t leadingInteger(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;
  bool negative = false;
  // The sign is skipped either way; only '-' makes the result negative.
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  std::int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    const int digit = text[i] - '0';
    // The value is checked before it grows: value * 10 + digit exceeds the maximum exactly when
    // value > (max - digit) / 10. On overflow the result is the maximum, or its negation for a
    // '-'.
    if (value > (std::numeric_limits<std::int64_t>::max() - digit) / 10) {
      value = std::numeric_limits<std::int64_t>::max();
      break;
    }
    value = value * 10 + digit;
  }
  // "  -42abc" gives -42, and "abc" gives 0.
  return negative ? -value : value;
}

}  // namespace

ImageExists messageArtExists() {
  return [](const QString& name) { return !messageImage(name).isNull(); };
}

VoiceBucket voiceBucket(double seconds) {
  // Written as !(seconds > 10) so NaN is short too: 10 is short, 20 is mid, 20.5 is long.
  if (!(seconds > 10)) return VoiceBucket::Short;
  if (seconds <= 20) return VoiceBucket::Mid;
  return VoiceBucket::Long;
}

QString voiceStillImageName(double seconds, bool outgoing) { return voiceImageName(seconds, outgoing, 0); }

QStringList voiceAnimationFrameNames(double seconds, bool outgoing) {
  // Both orders end on frame 0, the still picture's name with ".png" added.
  static constexpr int kIncoming[] = {1, 2, 3, 4, 0};
  static constexpr int kOutgoing[] = {4, 3, 2, 1, 0};
  QStringList names;
  for (int frame : outgoing ? kOutgoing : kIncoming) names << voiceImageName(seconds, outgoing, frame) + ".png";
  return names;
}

QString voiceDurationText(double seconds) {
  // A day of speech is far beyond any clip; the cap keeps the cast defined.
  constexpr double kLongest = 86400;
  // A length not known yet reads 0:00; a known one at least 0:01.
  if (!(seconds > 0)) return QStringLiteral("0:00");
  // 0.4 becomes 1 and reads "0:01"; 75.9 becomes 75 and reads "1:15"; 100000 is capped at 86400
  // and reads "1440:00".
  const std::int64_t whole = seconds >= 1 ? static_cast<std::int64_t>(std::min(seconds, kLongest)) : 1;
  return QStringLiteral("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

QString fileIconName(const QString& fileName, bool isFolder, const ImageExists& exists) {
  if (isFolder) return QString::fromLatin1(kFolderIcon);
  // The last dot decides, so "a.b.PDF" gives the extension "pdf".
  const qsizetype dot = fileName.lastIndexOf(u'.');
  if (dot < 0) return QString::fromLatin1(kUnknownFileIcon);
  const QString ext = fileName.mid(dot + 1).toLower();
  if (!isPlainExtension(ext)) return QString::fromLatin1(kUnknownFileIcon);
  const QString name = QStringLiteral("file_") + ext;
  // Without an exists check the result is always the unknown icon.
  return exists && exists(name) ? name : QString::fromLatin1(kUnknownFileIcon);
}

QString mixFileIconName(const data::FileModel& piece, const ImageExists& exists) {
  // The type is read as a leading integer, so "2" and " 2x" both mark a folder.
  if (piece.filType && leadingInteger(*piece.filType) == 2) return QString::fromLatin1(kFolderIcon);
  const std::string info = piece.fileInfo.value_or("");
  const std::size_t semicolon = info.find(';');
  // A file information text with no ';' gives the unknown icon, whatever the name's extension.
  if (semicolon == std::string::npos) return QString::fromLatin1(kUnknownFileIcon);
  // The shown name keeps the name's type: the icon is the whole name's.
  return fileIconName(shownNameOf(std::string_view(info).substr(0, semicolon)), false, exists);
}

QString mixFileSizeText(const data::OptionalText& byteCount) {
  const std::int64_t bytes = std::max<std::int64_t>(0, leadingInteger(byteCount.value_or("")));
  const char* unit = bytes >= kMegabyte ? "%1 MB" : "%1 KB";
  // 1572864 bytes read "1 MB", 2047 read "1 KB" and 500 read "0 KB"; the unit text is localized
  // and holds the number's place as %1.
  return QString::fromStdString(platform::localized(unit)).arg(bytes >= kMegabyte ? bytes / kMegabyte : bytes / 1024);
}

QString bubbleRowText(rowgeometry::BubbleKind kind, const QString& text) {
  // "yyyy-MM-dd HH:mm:ss": the 11 characters from index 5 are "MM-dd HH:mm".
  if (kind == rowgeometry::BubbleKind::Date && text.size() >= 16) return text.mid(5, 11);
  // A system text is first cut to kSystemTextLimits by textPart.
  if (kind == rowgeometry::BubbleKind::System) return systemRowText(textPart(text, kSystemTextLimits));
  return text;
}

QString systemRowText(const TextPart& part) {
  if (!part.cut) return part.text;
  return part.text + QChar(0x2026) + QChar(u'\n') + cutTextSignText();
}

}  // namespace screens::rowtexts
