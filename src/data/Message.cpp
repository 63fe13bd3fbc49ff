/*
 * Gives a message piece its own copy of its record, passes body reading to `MessageBodyReader`,
 * and writes a debugging summary of a message.
 */
#include "data/Message.h"

#include "data/MessageBodyReader.h"

namespace data {

MessageFilePiece ownFilePiece(const MessageFilePiece& piece) {
  // A null pointer is returned as it is, and a text piece is copied by value.
  if (const auto* attachment = std::get_if<std::shared_ptr<Attachment>>(&piece))
    return *attachment ? std::make_shared<Attachment>(**attachment) : *attachment;
  if (const auto* folder = std::get_if<std::shared_ptr<AttachmentFolder>>(&piece))
    return *folder ? std::make_shared<AttachmentFolder>(**folder) : *folder;
  return piece;
}

BodyReadResult Message::parseMessageContent() { return MessageBodyReader::read(*this); }

std::string Message::description() const {
  auto show = [](const OptionalText& t) { return t ? *t : std::string("(null)"); };
  // Only the content's byte count is shown; absent fields print "(null)".
  std::string contentSummary = content ? "<" + std::to_string(content->size()) + " bytes>" : "(null)";
  return "attachmentName:" + show(attachmentName) + "++attachmentGuid:" + show(attachmentGuid) +
         "++attachmentHost:" + show(attachmentHost) + "++content:" + contentSummary;
}

}  // namespace data
