#pragma once
#include <QString>
#include <string>

#include "platform/LocalizedStrings.h"

namespace screens {

// The screens' texts are UTF-8 standard strings; the widgets take QStrings.
inline QString qs(const std::string& text) { return QString::fromStdString(text); }
// The string table's text for `key`, ready for a widget.
inline QString localizedText(const char* key) { return qs(platform::localized(key)); }

}  // namespace screens
