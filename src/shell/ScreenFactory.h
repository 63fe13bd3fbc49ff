#pragma once
#include <functional>
#include <string>

namespace ui {
class Screen;
}

namespace shell {

// Makes a tab root from its class name ("ChatHistoryViewController", ...);
// nullptr for a name it does not know. The screens live in a library above
// the shell, so the composition root hands this in (see
// screens/catalog/ScreenCatalog.h).
using ScreenFactory = std::function<ui::Screen*(const std::string& className)>;

// Class names of the tab roots.
namespace screen_names {
inline constexpr char kChatHistory[] = "ChatHistoryViewController";
inline constexpr char kEnterpriseContacts[] = "EnterpriseContactsViewController";
inline constexpr char kDocuments[] = "DocumentsViewController";
inline constexpr char kPersonCenter[] = "PersonCenterViewController";
}  // namespace screen_names

}  // namespace shell
