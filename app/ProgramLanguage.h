#pragma once
#include <string>

namespace app {

// Chooses the language the program shows, once at start, from the desktop's
// language (its first user-interface language): Chinese desktops get the
// texts as the system has them, every other desktop the English table.
// Returns the language chosen.
std::string chooseProgramLanguage();

}  // namespace app
