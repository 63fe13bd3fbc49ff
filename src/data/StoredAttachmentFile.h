#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "data/Message.h"

namespace core {
struct FileTransferRecord;
}

namespace data {

class QZDAO;

// Where a message's file (a voice clip, a picture) lies in the account's
// file folder, for every screen that plays or shows one. A message sent
// from this device names its file by its attachment name (a clip as
// "<GUID>_<time>.m4a"); any file, sent or received, may also be a download,
// found by the file client's rule for the attachment ID and the name (the
// received name's own "<ID>_" taken off). A received message's name alone
// never picks a file, so a peer cannot name another file of the folder.
// Nothing when no such file exists, or when a received one is not whole
// (wholeSizeOf); a name that would lead out of the folder is never used.
std::optional<std::filesystem::path> storedAttachmentFile(const std::filesystem::path& fileFolder, const Message& message);

// The size a received file has when whole, as far as anything tells: the
// file server's ("finfo" of this session), else the file server's size a
// completed download of it recorded in the store (recordedDownloadSize),
// else the size the message (or its piece) gives; nothing when none tells.
// A message's own size is never reason to fetch a file whose server size
// is known. A download is whole under its name; this tells a file an
// earlier version left there unfinished.
std::optional<std::uint64_t> wholeSizeOf(const std::optional<std::string>& guid,
                                         const std::optional<std::string>& declaredSize);
// The file server's size of the file, as far as it is known: `known`'s
// (the file client's record of this session), else the one a completed
// download of it recorded in the store; nothing when neither tells.
std::optional<std::uint64_t> fileServerSize(const std::optional<core::FileTransferRecord>& known,
                                            const std::string& guid);
// The same for a message's file; nothing for a file sent from this device,
// which is taken as it is.
std::optional<std::uint64_t> wholeSizeOf(const Message& message);
// The size the store's list of downloaded files holds for the file, which
// its completed download recorded (the file server's size then); nothing
// when it lists no such download, or no store is open. Any thread.
std::optional<std::uint64_t> recordedDownloadSize(QZDAO& dao, const std::string& guid);
// Whether the file is a regular file holding at least `wholeSize` bytes
// (any regular file without one).
bool isWholeFile(const std::filesystem::path& file, std::optional<std::uint64_t> wholeSize);

// The name a received file goes by on the file server: its attachment name
// without the "<attachment ID>_" the message reader put in front.
std::string downloadedAttachmentName(const Message& message);

// The name of a download in the file folder (where the file client's rule
// finds it), or the name it will get; without a folder, the rule's name.
std::string storedDownloadName(const std::optional<std::filesystem::path>& fileFolder,
                               const std::optional<std::string>& guid, const std::optional<std::string>& name);
// The name the message's file has in the file folder, or will have once
// downloaded: the key its thumbnail and its clip length are known by.
std::string storedAttachmentName(const std::optional<std::filesystem::path>& fileFolder, const Message& message);

}  // namespace data
