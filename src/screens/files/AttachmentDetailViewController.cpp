/*
 * Builds the download screen for one attachment on top of FileDetailScreen. The constructor passes
 * on the file ID, the stored name, the size text and a file name derived from the stored name.
 * `rows` supplies the single size row, and `informationRefused` shows an alert before redrawing.
 */
#include "screens/files/AttachmentDetailViewController.h"

#include "core/TextExtensions.h"
#include "core/UserTexts.h"
#include "platform/LocalizedStrings.h"
#include "ui/AlertView.h"

namespace screens {

AttachmentDetailViewController::AttachmentDetailViewController(std::string attID, std::string attName,
                                                               std::string size,
                                                               platform::NotificationCenter& notifications,
                                                               QWidget* parent)
    : FileDetailScreen({QRect(220, 7, 30, 30), true, true}, std::move(attID), attName, std::move(size),
                       core::convertToFileName(attName), notifications, parent) {
  setObjectName("AttachmentDetailViewController");
}

std::vector<FileDetailScreen::Row> AttachmentDetailViewController::rows() const {
  // The only detail row is the size: `fileSize()` formatted by `core::convertToFileSize` under the
  // localized size label.
  return {{QString::fromStdString(platform::localized(core::texts::kSize)),
           QString::fromStdString(core::convertToFileSize(fileSize()))}};
}

// The error text is ignored. Every refusal shows the same localized prompt with one confirm
// button.
void AttachmentDetailViewController::informationRefused(const std::string&) {
  auto text = [](const char* key) { return QString::fromStdString(platform::localized(key)); };
  auto* alert = new ui::AlertView(text(core::texts::kPrompt), text(core::texts::kDownloadingNotSupported), nullptr,
                                  text(core::texts::kConfirm));
  alert->show();
  // The button offers the download again.
  refreshView();
}

}  // namespace screens
