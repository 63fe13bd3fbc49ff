#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/DocumentFile.h"
#include "data/EnterpriseOrg.h"
#include "data/Message.h"
#include "screens/history/ChatRecordSubject.h"

namespace ui {
class Screen;
}

namespace screens {

// The screens of other areas that the chat screens open (from a row or a bar
// button). Each pushes its screen on `from`'s navigation stack; unset, the
// tap opens nothing.
struct ChatOpenings {
  // A person's details (account, name): the avatar of an incoming row, the
  // card button of a single chat. `conversation` is the chat it was opened
  // from, which the details hand on to the chat history.
  std::function<void(ui::Screen& from, const std::string& account, const std::string& name,
                     const ChatRecordSubject& conversation)>
      userDetails;
  // A group's settings: the group-settings button of a group chat, with the
  // chat's group record (if any), its ID and the chat's name.
  std::function<void(ui::Screen& from, const std::shared_ptr<data::EnterpriseOrg>& group, const std::string& groupID,
                     const std::string& chatName)>
      groupSettings;
  // A received file's details: its attachment ID, its name as stored in the
  // file folder (a safe file name) and its size.
  std::function<void(ui::Screen& from, const std::string& id, const std::string& name, const std::string& size)>
      attachmentDetail;
  // A folder's listing: the message holds the folder (its content the
  // listing, its host the file server); `type` 6 for a mixed message's folder piece.
  std::function<void(ui::Screen& from, const data::Message& message, std::optional<std::int64_t> type)> folderList;
  // A file taken from the document server.
  std::function<void(ui::Screen& from, std::shared_ptr<core::DocumentFile> file)> documentDetail;
};

}  // namespace screens
