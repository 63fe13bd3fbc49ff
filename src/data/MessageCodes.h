#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace data {

// Content kinds (`Message::msgType`). The chat screens show a row only for
// these values; a received message holds its wire type until the body reader
// sets the kind.
enum MsgType : std::uint64_t {
  MsgTypeText = 0,
  MsgTypeSound = 1,
  MsgTypeFile = 3,
  MsgTypeImage = 4,
  MsgTypeFolder = 6,
  MsgTypeHtml = 7,
  MsgTypeMixed = 15,
};

// Send types (`Message::msgSendType`); the first three are also the
// conversation types.
enum MsgSendType : std::uint64_t {
  MsgSendTypeSingle = 0,
  MsgSendTypeGroup = 1,
  MsgSendTypeTempGroup = 2,
  MsgSendTypeGroupControl = 3,
  MsgSendTypeAV = 10086,
};

// The "msgtype" text the request builders write for a send type; nothing for
// a code outside the table.
std::optional<std::string> wireTypeForSendType(std::uint64_t sendType);

// Wire message types read from the server ("msgtype" of "NTE" and "RCM").
inline constexpr const char* MsgWireTypeSingle = "0";
inline constexpr const char* MsgWireTypeMultiSend = "1";
inline constexpr const char* MsgWireTypeConsoleNotice = "3";
inline constexpr const char* MsgWireTypeBoardNotice = "7";
inline constexpr const char* MsgWireTypeTempGroup = "8";
inline constexpr const char* MsgWireTypeGroup = "11";
inline constexpr const char* MsgWireTypeGroupControl = "14";
inline constexpr const char* MsgWireTypeCallControl = "10086";

// Statuses (`Message::status`).
enum MsgStatus : std::uint64_t {
  MsgStatusNew = 0,
  MsgStatusDone = 1,
  MsgStatusFailed = 3,
  MsgStatusLoading = 4,
  MsgStatusSending = 5,
};

// Directions (`Message::direction`).
enum MsgDirection : std::uint64_t {
  MsgDirectionIn = 0,
  MsgDirectionOut = 1,
};

// File type codes: `Message::msgFileType`, the "filetype" attribute of a
// "File" piece and `MixModel::fileType`.
enum FileTypeCode : std::uint64_t {
  FileTypeOther = 0,
  FileTypeTextPiece = 1024,
  FileTypeVoice = 8192,
  FileTypeImage = 262144,
};
inline constexpr const char* kFileTypeImageText = "262144";
inline constexpr const char* kFileTypeVoiceText = "8192";
inline constexpr const char* kFileTypeOtherText = "0";
inline constexpr const char* kFileTypeTextPieceText = "1024";

// The "type" attribute of a "File" piece.
inline constexpr const char* kAttachmentTypeFile = "1";
inline constexpr const char* kAttachmentTypeFolder = "2";
// `Attachment::attachmenttype` of a file piece of a mixed body.
inline constexpr const char* kAttachmentTypeMixedPiece = "3";

// Announcement kinds (`Announcement::annType`).
enum AnnType : std::uint64_t {
  AnnTypeBoard = 0,    // from "LBD" / "RBD"
  AnnTypeConsole = 1,  // from an "RCM" of wire type "3"
};

// Body content types (`Message::contextType`), compared exactly.
inline constexpr const char* kContentTypeVkf = "Text/Vkf";
inline constexpr const char* kContentTypeText = "Text/Text";
inline constexpr const char* kContentTypeUtf8 = "UTF-8";
inline constexpr const char* kContentTypeRtf = "Text/Rtf";
inline constexpr const char* kContentTypeHtml = "Text/Html";

}  // namespace data
