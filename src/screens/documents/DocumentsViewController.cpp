#include "screens/documents/DocumentsViewController.h"

#include "core/UserTexts.h"
#include "platform/LocalizedStrings.h"

namespace screens {

DocumentsViewController::DocumentsViewController(std::string dodID, std::string name, std::string clsID,
                                                 std::string parentAce, bool isPersonDoc, QWidget* parent)
    : shell::RootScreen(QString::fromStdString(platform::localized(core::texts::kTabDocuments)), parent),
      dodID_(std::move(dodID)),
      name_(std::move(name)),
      clsID_(std::move(clsID)),
      parentAce_(std::move(parentAce)),
      isPersonDoc_(isPersonDoc) {
  setObjectName("DocumentsViewController");
}

}  // namespace screens
