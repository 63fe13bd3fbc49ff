#pragma once
#include <QString>

namespace ui {

// The beginning of a text a screen shows of it: at most `units` UTF-16
// units, the whole text when it is that short. The cut falls at the start
// of a user-perceived character (an emoji sequence or a letter with its
// marks stays whole); when the first character alone is longer than that,
// it falls inside it at a code point, so the part of a text is never empty
// and never holds half a surrogate pair. (The twin of core::shownPart, for
// a text already made a QString.)
QString shownPart(const QString& text, qsizetype units);

}  // namespace ui
