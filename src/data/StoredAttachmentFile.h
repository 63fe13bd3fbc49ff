#pragma once
#include <filesystem>
#include <optional>

#include "data/Message.h"

namespace data {

// Where a message's file (a voice clip, a picture) lies in the account's
// file folder, for every screen that plays or shows one: a file made on
// this device is kept under its attachment name (a clip as
// "<GUID>_<time>.m4a"), a downloaded one under
// "<attachment ID>_<attachment name>" (the file client's name for it). The
// first of the two that exists; nothing when neither does. A name that would
// lead out of the folder is never used.
std::optional<std::filesystem::path> storedAttachmentFile(const std::filesystem::path& fileFolder, const Message& message);

}  // namespace data
