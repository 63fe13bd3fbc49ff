// Feeds random bodies of every content type to the message body reader, the
// reader of every received message and of every stored mixed one. Besides
// crashes, hangs and sanitizer reports it checks what the chat relies on:
// the kind is one the rows know, the text shown is valid UTF-8, no field is
// longer than the body (no entity grows it), a name that becomes a file name
// is one plain component without "..", a mixed body holds no two text
// pieces side by side and no more file pieces than it keeps, and reading
// again gives the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "data/Message.h"
#include "data/MessageBodyReader.h"
#include "platform/Files.h"
#include "platform/Text.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

void fits(const data::OptionalText& text, std::size_t limit) { check(text.value_or("").size() <= limit); }

void checkResult(const data::Message& m, std::size_t limit) {
  static const std::set<std::uint64_t> kinds = {data::MsgTypeText,   data::MsgTypeSound, data::MsgTypeFile,
                                                data::MsgTypeImage,  data::MsgTypeFolder, data::MsgTypeMixed,
                                                data::MsgTypeHtml,   11};
  check(kinds.count(m.msgType) == 1);
  if (m.content) check(platform::checkUtf8(*m.content) == platform::Utf8Status::Valid);
  for (const auto* field : {&m.content, &m.attachmentName, &m.attachmentGuid, &m.attachmentSize, &m.attachmentHost})
    fits(*field, limit);
  if (m.attachmentName && m.msgType != data::MsgTypeFolder) {
    check(platform::isSafeFileName(*m.attachmentName));
    check(m.attachmentName->find("..") == std::string::npos);
  }
  std::size_t files = 0;
  bool lastWasText = false;
  for (const auto& piece : m.mixArray) {
    for (const auto* field : {&piece.name, &piece.size, &piece.fshost, &piece.fileInfo}) fits(*field, limit);
    const bool text = piece.fileType == data::kFileTypeTextPieceText;
    check(!(text && lastWasText));
    if (!text) ++files;
    lastWasText = text;
  }
  check(files <= data::MessageBodyReader::kMaxFilePieces);
  for (const auto& piece : m.mMessageFileArr) {
    if (const auto* text = std::get_if<std::string>(&piece)) check(text->size() <= limit);
    if (const auto* a = std::get_if<std::shared_ptr<data::Attachment>>(&piece)) {
      fits((*a)->attachmentName, limit);
      check(platform::isSafeFileName((*a)->attachmentName.value_or("x")));
      check((*a)->attachmentName.value_or("").find("..") == std::string::npos);
    }
    if (const auto* f = std::get_if<std::shared_ptr<data::AttachmentFolder>>(&piece)) {
      fits((*f)->attachmentFolderName, limit);
      fits((*f)->attachmentFolderContent, limit);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks the content type and the addressing; the rest is the body.
  static const char* const kTypes[] = {"Text/Vkf", "Text/Text", "Text/Rtf", "UTF-8", "Text/Html", "Text/Xml"};
  const std::uint8_t pick = data[0];
  const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
  data::Message m;
  m.contextType = std::string(kTypes[pick % 6]);
  m.content = body;
  m.status = data::MsgStatusDone;
  m.msgType = 11;
  if (pick & 0x40) m.receiver = std::string("a|b");
  m.parseMessageContent();
  checkResult(m, platform::sanitizeUtf8(body).size());

  // Read again from the same body (as the store does): the same result.
  data::Message again;
  again.contextType = m.contextType;
  again.content = body;
  again.status = data::MsgStatusDone;
  again.msgType = 11;
  again.receiver = m.receiver;
  again.parseMessageContent();
  check(again.msgType == m.msgType && again.content == m.content && again.attachmentName == m.attachmentName &&
        again.mixArray.size() == m.mixArray.size() && again.mMessageFileArr.size() == m.mMessageFileArr.size());
  return 0;
}
