#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "data/Attachment.h"
#include "data/AttachmentFolder.h"
#include "data/MessageCodes.h"
#include "data/MixModel.h"
#include "data/RecordTypes.h"

namespace data {

// One entry of `Message::mMessageFileArr`: the text of a "Text" piece, or the
// record made for a "File" piece.
using MessageFilePiece =
    std::variant<std::string, std::shared_ptr<Attachment>, std::shared_ptr<AttachmentFolder>>;

// The piece with a record of its own: a transfer marks a file's record, so
// two messages made from one read never share one.
MessageFilePiece ownFilePiece(const MessageFilePiece& piece);

// What `parseMessageContent` met, for callers and logs that want to know; the
// record is filled in every case.
enum class BodyReadResult {
  Read,            // read as its content type describes
  Unreadable,      // not readable as its type (not well-formed XML, not RTF); raw text kept
  TooLarge,        // over the reader's size cap; not parsed, raw text kept
  BadFilePiece,    // a "File" piece without "name;id" text; read as a text message
  TooManyFilePieces,  // more "File" pieces than a mixed body keeps; read as a text message
};

// One chat message. Held by shared pointer: a conversation's loaded messages
// are the same objects the screens show.
struct Message {
  OptionalText messageID;      // new UUID for a message made here, the server's ID when received
  OptionalText destinationID;  // the conversation it belongs to
  OptionalText sendID;         // the sender's account (received: lower case)
  OptionalText senderName;
  std::uint64_t direction = MsgDirectionIn;
  std::uint64_t status = MsgStatusNew;
  OptionalDate dateTime;       // the message time
  OptionalText content;        // raw body before the reader runs, then the text to show
  OptionalText subject;
  OptionalText contextType;    // content type of the body
  std::uint64_t msgSendType = MsgSendTypeSingle;
  std::uint64_t msgType = MsgTypeText;  // content kind (the wire type until the reader runs)
  std::uint64_t msgFileType = FileTypeOther;
  OptionalText talkId = std::string();  // empty (not absent) for a single chat
  OptionalText receiver;       // peer account, "Kvx_GroupDis:"+group ID, or participant list
  OptionalText attachmentName; // received file: file ID, "_" and the name (a safe file name)
  OptionalText attachmentGuid;
  OptionalText attachmentSize;
  OptionalText attachmentType; // "2" marks a folder
  OptionalText attachmentHost;
  OptionalText attachmentFolderType;  // declared; nothing sets or reads it
  std::vector<MessageFilePiece> mMessageFileArr;  // mixed body: texts, then file/folder records
  std::vector<MixModel> mixArray;                 // mixed body: every piece in document order
  std::optional<MixModel> mixModel;               // declared; nothing sets or reads it
  bool isDocFile = false;         // attachment lives in the Document folder, not File
  bool isMoreDevieceMsg = false;  // own account's message sent from another device

  // Reads `content` by `contextType` and sets the kind, status, shown text,
  // attachment fields and mixed pieces (see MessageBodyReader).
  BodyReadResult parseMessageContent();

  // Debugging text; the content is summarised by its size, never shown.
  std::string description() const;
};

}  // namespace data
