#pragma once
#include <string>
#include <string_view>

namespace screens {

// What a screen reader says for a face or a sticker: the string table's
// name for its code ("[微笑]" reads "Smile", "/熊猫晕" "Dizzy panda"), or
// the code itself where the table has none (a Chinese desktop).
std::string spokenFaceName(const std::string& code);

// A message text as a screen reader says it: each face name in it that the
// face image map knows reads as its spoken name, in the face name's
// brackets ("Morning[微笑]" reads "Morning[Smile]"); the rest stays.
std::u16string spokenText(std::u16string_view text);

}  // namespace screens
