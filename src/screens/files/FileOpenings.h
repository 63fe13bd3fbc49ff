#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/Attachment.h"
#include "data/GroupAttachment.h"
#include "data/Message.h"

namespace core {
struct DocumentFile;
}
namespace platform {
class NotificationCenter;
}
namespace ui {
class Screen;
}

namespace screens {

// How other screens open the file screens. Each opener pushes its screen
// (animated) on `from`'s navigation stack and does nothing when `from` has
// none; `notifications` is the program's notification centre, on which the
// file client posts its transfer notices.

// The download screen of one file on the file server: its file ID, its
// stored name (as a rule the ID, "_" and the file name) and its size as a
// decimal byte count (may be empty).
void openAttachmentDetail(ui::Screen& from, platform::NotificationCenter& notifications, std::string fileID,
                          std::string storedName, std::string size);

// The folder list of a folder message: its content is the listing.
void openFolderList(ui::Screen& from, platform::NotificationCenter& notifications,
                    std::shared_ptr<data::Message> folderMessage);
// The folder list of a mixed message's file and folder pieces.
void openFolderPieces(ui::Screen& from, platform::NotificationCenter& notifications,
                      std::vector<data::MessageFilePiece> pieces);

// What a tap on a chat or history row of a file, folder or mixed message
// opens: a folder (attachment type "2") its folder list, a mixed message the
// list of its file and folder pieces, a file from the document server its
// document details (with the creator and dates of its downloaded record),
// any other file its download screen. Other messages open nothing.
void openMessageAttachment(ui::Screen& from, platform::NotificationCenter& notifications,
                           const data::Message& message);
// What a tap on one file or folder piece of a mixed message opens: a file
// its download screen, a folder the list of its listing. Texts open nothing.
void openMessagePiece(ui::Screen& from, platform::NotificationCenter& notifications,
                      const data::MessageFilePiece& piece);

// The download screen of a file shared in a group.
void openGroupShareFileDetail(ui::Screen& from, platform::NotificationCenter& notifications,
                              std::shared_ptr<data::GroupAttachment> file, std::string groupID);

// The document-server file a downloaded record stands for, as the document
// details screen takes it.
std::shared_ptr<core::DocumentFile> documentFileOf(const data::Attachment& file);

// The downloaded files in the browsing mode (the person centre's row): a row
// opens the file's details. The caller pushes it.
ui::Screen* makeDownloadedFiles(platform::NotificationCenter& notifications);

// The downloaded files in the picking mode: `picked` is called once with the
// file chosen at "Confirm" (under 6 MiB), after which the picker pops itself;
// never when nothing is chosen. Picking for a group's chat (`groupID`), the
// picker is one of the group's screens: it closes when the person leaves it.
void openDownloadedFilePicker(ui::Screen& from, platform::NotificationCenter& notifications,
                              std::function<void(const data::Attachment& file)> picked,
                              const std::string& groupID = {});

}  // namespace screens
