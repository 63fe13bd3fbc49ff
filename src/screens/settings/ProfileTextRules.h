#pragma once
#include <QString>

namespace screens::profiletext {

// What an edit of the signature or group-name editor may do.
enum class TypingVerdict {
  Accept,
  RefuseSilently,  // a lone Return
  RefuseEmoji,     // the emoji alert
  RefuseSeparator, // ";" or "=" in a value that goes into "CHI" infos
};

// The editor's rules for one replacement text, in order: the keypad's
// circled digits two to nine always pass; a lone newline is refused without
// a word; emoji are refused with the alert; in a "CHI" value (`infoValue`)
// ";" and "=" are refused with their alert, since "key=value" pieces are
// joined by ";" and a typed separator would rewrite another field.
TypingVerdict judgeTyping(const QString& replacement, bool infoValue);

// Whether a text holds ";" or "=".
bool holdsInfoSeparator(const QString& text);

// The text cut to at most `limit` UTF-16 units, never inside a surrogate
// pair or a composed character (the cut falls back to the boundary before).
QString cutToLimit(const QString& text, int limit);

// A group name as sent: blanks and other white space go at both ends only.
QString trimmedGroupName(const QString& text);

// "Remaining words: n" as the counter shows it.
QString remainingText(int remaining);

}  // namespace screens::profiletext
