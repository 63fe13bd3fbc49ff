#pragma once
#include <QString>

namespace app {

// Where the program's files (the string table, the sounds) are: beside the
// program in a build folder, "<prefix>/share/korvexim" once installed with
// the program in "<prefix>/bin".
QString resourceFolder();

}  // namespace app
