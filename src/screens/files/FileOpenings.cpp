/*
 * Opens the file screens from messages, pieces of mixed messages, group shares and the
 * downloaded-file list. Most functions build the right screen and push it from the given one;
 * makeDownloadedFiles only builds its screen. openMessageAttachment routes by message: mixed
 * messages go to a list of their pieces, folder attachments to a folder list, document files to
 * the document detail, and other files to the attachment detail. The downloaded-file picker takes
 * a plain function, wrapped in a delegate object that the picker owns.
 */
#include "screens/files/FileOpenings.h"

#include "data/MessageCodes.h"
#include "data/QZDAO.h"
#include "screens/documents/DocDetailViewController.h"
#include "screens/files/AllFileDownLoadViewController.h"
#include "screens/files/AttachmentDetailViewController.h"
#include "screens/files/AttachmentListlViewController.h"
#include "screens/files/GroupShareFileDetailViewController.h"
#include "screens/groups/ScreensOfGroup.h"
#include "screens/looks/PushScreen.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

namespace screens {

namespace {

// Hands the picked file to a function; owned by the picker.
class PickedFunction : public AllFileDownLoadDelegate {
 public:
  explicit PickedFunction(std::function<void(const data::Attachment&)> picked) : picked_(std::move(picked)) {}
  // An empty function makes a pick do nothing.
  void didGetDownLoadFile(const data::Attachment& file) override {
    if (picked_) picked_(file);
  }

 private:
  std::function<void(const data::Attachment&)> picked_;
};

}  // namespace

void openAttachmentDetail(ui::Screen& from, platform::NotificationCenter& notifications, std::string fileID,
                          std::string storedName, std::string size) {
  pushScreen(from, new AttachmentDetailViewController(std::move(fileID), std::move(storedName), std::move(size),
                                                      notifications));
}

void openFolderList(ui::Screen& from, platform::NotificationCenter& notifications,
                    std::shared_ptr<data::Message> folderMessage) {
  pushScreen(from, new AttachmentListlViewController(std::move(folderMessage), notifications));
}

void openFolderPieces(ui::Screen& from, platform::NotificationCenter& notifications,
                      std::vector<data::MessageFilePiece> pieces) {
  // The pieces are shown as a list of the mixed type.
  pushScreen(from, new AttachmentListlViewController(std::move(pieces), data::MsgTypeMixed, notifications));
}

void openMessageAttachment(ui::Screen& from, platform::NotificationCenter& notifications,
                           const data::Message& message) {
  // Mixed messages are handled first; after that only file and folder types go on, and any other
  // type opens nothing.
  if (message.msgType == data::MsgTypeMixed) {
    openFolderPieces(from, notifications, message.mMessageFileArr);
    return;
  }
  if (message.msgType != data::MsgTypeFile && message.msgType != data::MsgTypeFolder) return;
  // The folder attachment type is checked before isDocFile, so it wins.
  if (message.attachmentType == data::kAttachmentTypeFolder) {
    openFolderList(from, notifications, std::make_shared<data::Message>(message));
    return;
  }
  if (message.isDocFile) {
    data::Attachment file;
    file.attachmentName = message.attachmentName;
    file.attachmentGuid = message.attachmentGuid;
    file.attachmentSize = message.attachmentSize;
    // The creator and dates come from the last downloaded record of this document.
    for (const auto& stored : data::QZDAO::sharedDAO().getAllDownLoadFile())
      if (stored && stored->attachmentGuid == message.attachmentGuid) {
        file.attachmentCreater = stored->attachmentCreater;
        file.attachmentCreateDate = stored->attachmentCreateDate;
        file.attachmentModifyDate = stored->attachmentModifyDate;
      }
    pushScreen(from, new DocDetailViewController(documentFileOf(file), notifications));
    return;
  }
  // A missing guid, name or size is passed on as an empty string.
  openAttachmentDetail(from, notifications, message.attachmentGuid.value_or(""), message.attachmentName.value_or(""),
                       message.attachmentSize.value_or(""));
}

void openMessagePiece(ui::Screen& from, platform::NotificationCenter& notifications,
                      const data::MessageFilePiece& piece) {
  // A piece is either an attachment or a folder, and a null pointer of either kind opens nothing.
  if (const auto* file = std::get_if<std::shared_ptr<data::Attachment>>(&piece)) {
    if (!*file) return;
    openAttachmentDetail(from, notifications, (*file)->attachmentGuid.value_or(""),
                         (*file)->attachmentName.value_or(""), (*file)->attachmentSize.value_or(""));
  } else if (const auto* folder = std::get_if<std::shared_ptr<data::AttachmentFolder>>(&piece)) {
    if (!*folder) return;
    // A message of its own holding the folder's listing; the stored message stays as it is.
    auto listing = std::make_shared<data::Message>();
    // Only the content and the folder type are set on the new message.
    listing->content = (*folder)->attachmentFolderContent;
    listing->msgType = data::MsgTypeFolder;
    openFolderList(from, notifications, std::move(listing));
  }
}

// Copies the name, size, guid, creator and dates; nothing else on the document is set.
std::shared_ptr<core::DocumentFile> documentFileOf(const data::Attachment& file) {
  auto document = std::make_shared<core::DocumentFile>();
  document->name = file.attachmentName;
  document->fileSize = file.attachmentSize;
  document->ObjID = file.attachmentGuid;
  document->createName = file.attachmentCreater;
  document->createDate = file.attachmentCreateDate;
  document->modifyDate = file.attachmentModifyDate;
  return document;
}

void openGroupShareFileDetail(ui::Screen& from, platform::NotificationCenter& notifications,
                              std::shared_ptr<data::GroupAttachment> file, std::string groupID) {
  pushScreen(from, new GroupShareFileDetailViewController(std::move(file), std::move(groupID), notifications));
}

ui::Screen* makeDownloadedFiles(platform::NotificationCenter& notifications) {
  // false builds the plain list, not the picker, and the bottom bar is hidden while it is pushed.
  auto* screen = new AllFileDownLoadViewController(false, notifications);
  screen->setHidesBottomBarWhenPushed(true);
  return screen;
}

void openDownloadedFilePicker(ui::Screen& from, platform::NotificationCenter& notifications,
                              std::function<void(const data::Attachment& file)> picked, const std::string& groupID) {
  auto* picker = new AllFileDownLoadViewController(true, notifications);
  // The picker owns the wrapper, so the function lives as long as the picker.
  picker->setOwnedDelegate(std::make_unique<PickedFunction>(std::move(picked)));
  // An empty group id leaves the picker unmarked.
  if (!groupID.empty()) markAsScreenOfGroup(*picker, groupID);
  pushScreen(from, picker);
}

}  // namespace screens
