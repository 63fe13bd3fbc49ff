#include "data/Message.h"

#include "data/MessageBodyReader.h"

namespace data {

BodyReadResult Message::parseMessageContent() { return MessageBodyReader::read(*this); }

std::string Message::description() const {
  auto show = [](const OptionalText& t) { return t ? *t : std::string("(null)"); };
  std::string contentSummary = content ? "<" + std::to_string(content->size()) + " bytes>" : "(null)";
  return "attachmentName:" + show(attachmentName) + "++attachmentGuid:" + show(attachmentGuid) +
         "++attachmentHost:" + show(attachmentHost) + "++content:" + contentSummary;
}

}  // namespace data
