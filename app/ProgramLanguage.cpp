/*
 * Picks the display language from the desktop's first UI language and loads the string table from
 * the resource folder.
 */
#include "app/ProgramLanguage.h"

#include <QLocale>

#include "app/ResourceFolder.h"
#include "platform/LocalizedStrings.h"
#include "platform/Logger.h"

namespace app {

std::string chooseProgramLanguage() {
  auto& strings = platform::LocalizedStrings::shared();
  // QList::value(0) gives an empty string when no language is listed.
  const std::string desktop = QLocale::system().uiLanguages().value(0).toStdString();
  const std::string language = platform::LocalizedStrings::languageForDesktop(desktop);
  const std::string table = (resourceFolder() + "/Localizable.strings").toStdString();
  if (!strings.chooseLanguage(language, table)) LOG_WARN("The string table " << table << " could not be read");
  // Returns the shared strings' language after the choice, not `language` itself.
  return strings.language();
}

}  // namespace app
