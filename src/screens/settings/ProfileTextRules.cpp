/*
 * Helpers for profile text input. judgeTyping decides whether one typed replacement is accepted or
 * refused, and how. cutToLimit shortens text without splitting a character cluster. The others
 * check for info separators, trim group names and format the remaining-count label.
 */
#include "screens/settings/ProfileTextRules.h"

#include <QTextBoundaryFinder>
#include <string_view>

#include "core/UserTexts.h"
#include "screens/looks/LocalizedText.h"
#include "screens/messages/text/ZEmojiHelper.h"
#include "screens/settings/SettingsLooks.h"

namespace screens::profiletext {

namespace {

// The negative circled digits two to nine, which a keypad-style keyboard
// types for its letter keys.
const QString kKeypadDigits = QString::fromUtf8("\u278B\u278C\u278D\u278E\u278F\u2790\u2791\u2792");

// A view over the QString's UTF-16 buffer; it stays valid only while the string lives unchanged.
std::u16string_view utf16(const QString& text) {
  return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

}  // namespace

// The order of the checks matters. An empty replacement (a deletion) is accepted. Keypad digits
// are accepted before the emoji test, whatever that test would say. A newline is refused silently.
// Separators are refused only for info values.
TypingVerdict judgeTyping(const QString& replacement, bool infoValue) {
  if (replacement.isEmpty()) return TypingVerdict::Accept;
  // A substring test, so a single digit or an in-order run of these digits passes.
  if (kKeypadDigits.contains(replacement)) return TypingVerdict::Accept;
  if (replacement == QStringLiteral("\n")) return TypingVerdict::RefuseSilently;
  if (ZEmojiHelper::stringContainsEmoji(utf16(replacement), true)) return TypingVerdict::RefuseEmoji;
  if (infoValue && holdsInfoSeparator(replacement)) return TypingVerdict::RefuseSeparator;
  return TypingVerdict::Accept;
}

bool holdsInfoSeparator(const QString& text) { return text.contains(';') || text.contains('='); }

QString cutToLimit(const QString& text, int limit) {
  if (limit <= 0) return {};
  if (text.size() <= limit) return text;
  QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
  // Example: with a limit of 10 and an emoji at units 9 and 10, position 10 is not a boundary, so
  // the cut steps back to 9 and 9 units are kept.
  graphemes.setPosition(limit);
  if (!graphemes.isAtBoundary()) graphemes.toPreviousBoundary();
  // With no earlier boundary the position is negative, and the result is empty.
  const qsizetype cut = graphemes.position() < 0 ? 0 : graphemes.position();
  return text.left(cut);
}

QString trimmedGroupName(const QString& text) { return text.trimmed(); }

// Formats the label, a colon and the count, for example the label followed by ": 12".
QString remainingText(int remaining) {
  return QStringLiteral("%1: %2").arg(localizedText(core::texts::kRemainingWords)).arg(remaining);
}

}  // namespace screens::profiletext
