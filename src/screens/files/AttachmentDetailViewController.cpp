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
  return {{QString::fromStdString(platform::localized(core::texts::kSize)),
           QString::fromStdString(core::convertToFileSize(fileSize()))}};
}

void AttachmentDetailViewController::informationRefused(const std::string&) {
  // These three texts are shown as they stand.
  auto* alert = new ui::AlertView(QString::fromUtf8(core::texts::kPrompt),
                                  QString::fromUtf8(core::texts::kDownloadingNotSupported), nullptr,
                                  QString::fromUtf8(core::texts::kConfirm));
  alert->show();
  // The button offers the download again.
  refreshView();
}

}  // namespace screens
