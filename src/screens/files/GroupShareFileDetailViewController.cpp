/*
 * Builds the details screen of a file shared in a group on FileDetailScreen. It passes the base
 * the file ID, stored name, size and name taken from the attachment, and lists uploader, upload
 * time and size as rows. A refusal of "-1" and a cancelled transfer both show a not-supported
 * error; any other refusal only refreshes.
 */
#include "screens/files/GroupShareFileDetailViewController.h"

#include "core/TextExtensions.h"
#include "core/UserTexts.h"
#include "data/AppPrefsManager.h"
#include "platform/LocalizedStrings.h"
#include "screens/looks/LocalizedText.h"
#include "ui/ProgressNotice.h"

namespace screens {

// A null attachment gives the base empty strings and attach_ an empty GroupAttachment, so rows()
// reads attach_ without a check. Missing fields become "": GUID "g1" and name "a.pdf" give stored
// name "g1_a.pdf", and a missing name gives "g1_".
GroupShareFileDetailViewController::GroupShareFileDetailViewController(
    std::shared_ptr<data::GroupAttachment> attachment, std::string groupID, platform::NotificationCenter& notifications,
    QWidget* parent)
    : FileDetailScreen({QRect(240, 10, 30, 30), false, false},
                       attachment ? attachment->groupAttachGuid.value_or("") : std::string(),
                       attachment ? attachment->groupAttachGuid.value_or("") + "_" +
                                        attachment->groupAttachName.value_or("")
                                  : std::string(),
                       attachment ? attachment->groupAttachSize.value_or("") : std::string(),
                       attachment ? attachment->groupAttachName.value_or("") : std::string(), notifications, parent),
      attach_(attachment ? std::move(attachment) : std::make_shared<data::GroupAttachment>()),
      groupID_(std::move(groupID)) {
  setObjectName("GroupShareFileDetailViewController");
}

std::vector<FileDetailScreen::Row> GroupShareFileDetailViewController::rows() const {
  // Absent uploader or date shows as empty text; the size row formats the base's fileSize(), not
  // the attachment's string.
  return {{localizedText(core::texts::kUploadPersonnel), QString::fromStdString(attach_->groupAttachSendName.value_or(""))},
          {localizedText(core::texts::kUploadTime),
           QString::fromStdString(data::AppPrefsManager::customStringFromDate(attach_->groupAttachSendDate).value_or(""))},
          {localizedText(core::texts::kSize), QString::fromStdString(core::convertToFileSize(fileSize()))}};
}

void GroupShareFileDetailViewController::notSupported() {
  // After the error notice (shown for 1.5), the view is refreshed and the ring is switched off.
  ui::ProgressNotice::showError(localizedText(core::texts::kFileDownloadNotSupported), 1.5, this);
  refreshView();
  showRing(false);
}

void GroupShareFileDetailViewController::informationRefused(const std::string& error) {
  // "-1" is the only error code treated as unsupported.
  if (error == "-1") {
    notSupported();
    return;
  }
  // Any other refusal leaves the button ready to try again.
  refreshView();
}

// A cancelled transfer ends the same way as an unsupported download.
void GroupShareFileDetailViewController::transferCancelled() { notSupported(); }

}  // namespace screens
