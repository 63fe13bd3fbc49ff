#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace core {

// A received text or name is stored whole, however long a colleague or a
// server made it; what the screens show, measure and lay out of it is a
// bounded part, so a row, a label or a title costs what it shows and never
// what was sent. Copying, searching and reading the whole text take the
// whole text. Lengths count UTF-16 units, as the screens' texts do.

// A message text's part: the most a text row shows (its 200 lines of
// ordinary text fit in it).
inline constexpr std::size_t kShownTextUnits = 4000;
// A name's part (a file, folder, sender or group name): far more than a
// name line, a file's few lines on its detail screen or a title shows, and
// short enough to lay out at every paint.
inline constexpr std::size_t kShownNameUnits = 256;
// Of a longer name, the part kept from its end (a file's type, the last
// members of a group); the rest of the part is its beginning and "…".
inline constexpr std::size_t kShownNameEndUnits = 63;

// The beginning of a UTF-8 text as a screen shows it: at most `units`
// UTF-16 units, the whole text when it is that short. The cut falls at the
// start of a user-perceived character, so an emoji sequence or a letter with
// its marks is never split; when the first character alone is longer than
// the part (a letter with thousands of marks) it falls inside it at a code
// point, so the part of a text is never empty. It never splits a UTF-8
// sequence; a byte that is not UTF-8 counts as one unit.
std::string_view shownPart(std::string_view text, std::size_t units = kShownTextUnits);

// A name as a screen shows it: whole up to kShownNameUnits units; a longer
// one keeps its beginning and its last kShownNameEndUnits units around "…",
// so a file still shows its type (and its icon, taken from the shown name,
// is the one the whole name gives).
std::string shownName(std::string_view name);

}  // namespace core
