/*
 * Turns an "RBD" reply into one announcement. The header comes from the first "Item"'s attributes;
 * that element's text, with "&gt;" turned back into ">", is parsed by `readContent` as a second
 * XML document holding the body text and file attachments.
 */
#include "data/ResponseRBD.h"

#include "core/PropertyKeys.h"
#include "core/RtfText.h"
#include "data/AppPrefsManager.h"
#include "data/ReplyXml.h"

namespace data {

using platform::XmlDocument;

namespace {

// The search resumes after the inserted text, so a replacement is never scanned again; for
// example, "a&gt;&gt;" becomes "a>>".
std::string replaceAll(std::string text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// The announcement's own document: its text and its files.
void readContent(Announcement& ann, const std::string& inner) {
  std::string joined;
  bool anyFile = false;
  if (auto doc = readReplyXml(inner)) {
    auto texts = elementsNamed(doc->root(), "Text");
    if (!texts.empty()) {
      // Only the first "Text" element is used; a text starting "{\rtf1" is converted from RTF.
      std::string text = XmlDocument::text(texts.front());
      if (text.rfind("{\\rtf1", 0) == 0)
        ann.content = core::rtfToPlainText(text);
      else
        ann.content = std::move(text);
    }
    for (xmlNodePtr file : elementsNamed(doc->root(), "File")) {
      auto attachment = std::make_shared<Attachment>();
      attachment->attachmentName = attributeIfPresent(file, "name");
      attachment->attachmentSize = attributeIfPresent(file, "size");
      std::string fileText = XmlDocument::text(file);
      std::size_t semicolon = fileText.find(';');
      if (semicolon != std::string::npos) {
        std::size_t end = fileText.find(';', semicolon + 1);
        // The GUID is the text between the first and second semicolons, or up to the end when
        // there is no second one; for example, "a;GUID;b" gives "GUID".
        attachment->attachmentGuid = fileText.substr(semicolon + 1, end == std::string::npos ? end : end - semicolon - 1);
      }
      ann.attachments.push_back(std::move(attachment));
      // For example, files "f1" and "f2" give "f1 f2 ", which becomes "f1 f2" below.
      joined += fileText + " ";
      anyFile = true;
    }
  }
  // The file texts separated by blanks; only the trailing blank goes.
  if (anyFile) joined.pop_back();
  // Empty when there is no file or the inner text is not readable XML.
  ann.attachInfo = std::move(joined);
}

}  // namespace

void ResponseRBD::unpackResolve(const core::KvxCommand& command) {
  // A new announcement on each call, carrying the "boardid" ID even when the body is unreadable.
  ann = std::make_shared<Announcement>();
  ann->annID = command.GetProp(core::props::kBoardID);
  auto doc = readReplyXml(command.content);
  if (!doc) return;
  auto items = elementsNamed(doc->root(), "Item");
  if (items.empty()) return;
  xmlNodePtr item = items.front();
  ann->subject = attributeIfPresent(item, "Subject");
  ann->createDate = AppPrefsManager::parseServerTimeToLocal(attributeIfPresent(item, "CreateDate"));
  // Marked read, since this reply is the announcement being opened.
  ann->isRead = true;
  ann->createAccount = attributeIfPresent(item, "Creator");
  ann->createName = attributeIfPresent(item, "CreatorName");
  readContent(*ann, replaceAll(XmlDocument::text(item), "&gt;", ">"));
}

}  // namespace data
