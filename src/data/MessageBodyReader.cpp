#include "data/MessageBodyReader.h"

#include <libxml/tree.h>
#include <unicode/unistr.h>

#include <string_view>
#include <vector>

#include "core/RtfText.h"
#include "core/TextExtensions.h"
#include "data/ReplyXml.h"
#include "data/TextPieces.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "platform/XmlDocument.h"
#include "platform/XmlStreamReader.h"

namespace data {

namespace {

using platform::XmlDocument;

const char* const kPieceText = "Text";
const char* const kPieceMention = "at";
const char* const kPieceFile = "File";

// A mention "account;name" is shown as "@name".
std::string mentionText(std::string_view raw) {
  std::size_t semicolon = raw.rfind(';');
  return "@" + std::string(semicolon == std::string_view::npos ? raw : raw.substr(semicolon + 1));
}

// A name from a body that becomes a file name: one path component by the
// rule of local names (without separators, control characters or ".."), so
// the name a row looks for is the one its download is written under.
std::string safeName(const std::string& name) {
  std::string out = platform::nameComponent(name);
  return out.empty() ? "_" : out;
}

bool isElement(xmlNodePtr node) { return node && node->type == XML_ELEMENT_NODE; }

// The text form of a "VKF" root: its children's texts in order, mentions as
// "@name", spaces and tabs trimmed at both ends.
std::string renderAsText(xmlNodePtr root) {
  std::string text;
  for (xmlNodePtr n = root ? root->children : nullptr; n; n = n->next) {
    if (isElement(n)) {
      std::string inner = XmlDocument::text(n);
      text += XmlDocument::name(n) == kPieceMention ? mentionText(inner) : inner;
    } else if ((n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE) && n->content) {
      text += reinterpret_cast<const char*>(n->content);
    }
  }
  return core::trim(text);
}

// The streaming pass of a mixed body: one MixModel per "File", "Text" or "at"
// piece, in document order; characters outside the pieces are dropped.
class PieceCollector : public platform::XmlStreamReader::Handler {
 public:
  explicit PieceCollector(std::vector<MixModel>& pieces) : pieces_(pieces) {}

  void startElement(const std::string& name, const platform::XmlStreamReader::Attributes& attrs) override {
    chunks_.clear();
    auto attr = [&](const char* key) -> OptionalText {
      auto it = attrs.find(key);
      return it == attrs.end() ? OptionalText() : OptionalText(std::string(it->second));
    };
    if (name == kPieceFile) {
      model_ = MixModel{};
      model_->name = attr("name");
      model_->size = attr("size");
      model_->type = attr("type");
      model_->fileType = attr("filetype");
      model_->fshost = attr("fshost");
      currentIsFile_ = true;
    } else if (name == kPieceText || name == kPieceMention) {
      model_ = MixModel{};
      model_->type = kAttachmentTypeFile;
      model_->fileType = kFileTypeTextPieceText;
      currentIsFile_ = false;
    }
  }

  void characters(const std::string& chunk) override {
    if (!model_) return;
    chunks_ += chunk;
    model_->fileInfo = chunk;
  }

  void endElement(const std::string& name) override {
    if (name != kPieceFile && name != kPieceText && name != kPieceMention) return;
    if (!model_) return;
    model_->fileInfo = name == kPieceMention ? mentionText(chunks_) : chunks_;
    pieces_.push_back(std::move(*model_));
    sawFile_ = sawFile_ || currentIsFile_;
    model_.reset();
    chunks_.clear();
  }

  bool sawFile() const { return sawFile_; }

 private:
  std::vector<MixModel>& pieces_;
  std::optional<MixModel> model_;
  std::string chunks_;
  bool currentIsFile_ = false;
  bool sawFile_ = false;
};

// A file piece that cannot be read (no "name;id" text), or a body of no
// pieces at all, is shown as a text message.
BodyReadResult fallBackToText(Message& m, OptionalText text, BodyReadResult why) {
  m.mMessageFileArr.clear();
  m.mixArray.clear();
  m.content = std::move(text);
  m.msgType = MsgTypeText;
  return why;
}

BodyReadResult readSingleFile(Message& m, xmlNodePtr root, xmlNodePtr file) {
  std::string rootText = XmlDocument::text(root);
  std::vector<std::string_view> parts = splitPieces(rootText, ';');
  if (parts.size() < 2) return fallBackToText(m, renderAsText(root), BodyReadResult::BadFilePiece);

  OptionalText name = attributeIfPresent(file, "name");
  m.attachmentName = name ? OptionalText(safeName(*name)) : std::nullopt;
  m.attachmentSize = attributeIfPresent(file, "size");
  m.attachmentHost = attributeIfPresent(file, "fshost");
  m.attachmentType = attributeIfPresent(file, "type");
  OptionalText fileType = attributeIfPresent(file, "filetype");

  if (m.attachmentType == kAttachmentTypeFolder) {
    m.msgType = MsgTypeFolder;
  } else {
    // A body written with line breaks between its elements carries them in
    // the root's text: the file ID is the part without them.
    const std::string guid = platform::trimWhitespace(parts[1]);
    m.attachmentGuid = guid;
    m.attachmentName = safeName(guid + "_" + name.value_or(""));
    bool multiSend = m.receiver && m.receiver->find('|') != std::string::npos && m.talkId.value_or("").empty();
    if (multiSend) m.msgType = MsgTypeFile;
    else if (fileType == kFileTypeImageText) m.msgType = MsgTypeImage;
    else if (fileType == kFileTypeOtherText) m.msgType = MsgTypeFile;
    else if (fileType == kFileTypeVoiceText) m.msgType = MsgTypeSound;
    // any other code leaves the kind as received
  }
  m.status = MsgStatusNew;
  m.content = rootText;
  return BodyReadResult::Read;
}

BodyReadResult readMixed(Message& m, const XmlDocument& doc, const std::string& body) {
  PieceCollector collector(m.mixArray);
  bool wellFormed = platform::XmlStreamReader::parse(body, collector);
  if (!doc.ok()) {
    // A broken document keeps the pieces met before the error; with none,
    // the raw text is shown rather than an empty row.
    if (m.mixArray.empty()) return fallBackToText(m, m.content, BodyReadResult::Unreadable);
  }
  xmlNodePtr root = doc.root();
  for (xmlNodePtr text : elementsNamed(root, kPieceText)) m.mMessageFileArr.emplace_back(XmlDocument::text(text));
  for (xmlNodePtr file : elementsNamed(root, kPieceFile)) {
    std::string fileText = XmlDocument::text(file);
    std::vector<std::string_view> parts = splitPieces(fileText, ';');
    if (parts.size() < 2) return fallBackToText(m, renderAsText(root), BodyReadResult::BadFilePiece);
    OptionalText name = attributeIfPresent(file, "name");
    OptionalText size = attributeIfPresent(file, "size");
    if (attributeIfPresent(file, "type") == kAttachmentTypeFolder) {
      auto folder = std::make_shared<AttachmentFolder>();
      folder->attachmentFolderSize = size;
      folder->attachmentFolderName = name ? OptionalText(safeName(*name)) : std::nullopt;
      folder->attachmentFolderContent = fileText;
      m.mMessageFileArr.emplace_back(std::move(folder));
    } else {
      auto att = std::make_shared<Attachment>();
      const std::string guid = platform::trimWhitespace(parts[1]);
      att->attachmentName = safeName(guid + "_" + platform::trimWhitespace(parts[0]));
      att->attachmentGuid = guid;
      att->attachmentSize = size;
      att->attachmenttype = kAttachmentTypeMixedPiece;
      m.mMessageFileArr.emplace_back(std::move(att));
    }
  }
  // Only a body with a file piece waits for a download.
  if (collector.sawFile()) m.status = MsgStatusNew;
  m.msgType = MsgTypeMixed;
  return wellFormed && doc.ok() ? BodyReadResult::Read : BodyReadResult::Unreadable;
}

BodyReadResult readVkf(Message& m) {
  const std::string body = m.content.value_or("");
  XmlDocument doc(body);
  xmlNodePtr root = doc.root();
  if (root) {
    std::vector<xmlNodePtr> texts = elementsNamed(root, kPieceText);
    std::vector<xmlNodePtr> files = elementsNamed(root, kPieceFile);
    if (texts.empty() && files.size() == 1) return readSingleFile(m, root, files[0]);
    if (texts.size() == 1 && files.empty()) {
      m.content = renderAsText(root);
      m.msgType = MsgTypeText;
      return BodyReadResult::Read;
    }
  }
  return readMixed(m, doc, body);
}

// Plain text, possibly wrapped by another client as rich text: what follows
// "fs20 " less the wrapper's closing 9 characters, or the first line when the
// body has line breaks "\r\n".
void readPlainText(Message& m) {
  m.msgType = MsgTypeText;
  if (!m.content) return;
  const std::string t = *m.content;
  std::size_t p = t.find("fs20 ");
  if (p != std::string::npos) {
    // Count characters, not bytes, and never read past the end: a body with
    // fewer than 9 characters after the marker gives the empty text.
    icu::UnicodeString after = icu::UnicodeString::fromUTF8(t.substr(p + 5));
    std::int32_t keep = after.countChar32() - 9;
    std::string cut;
    if (keep > 0) after.tempSubString(0, after.moveIndex32(0, keep)).toUTF8String(cut);
    m.content = cut;
  }
  if (t.find("\r\n") != std::string::npos) m.content = t.substr(0, t.find('\r'));
}

BodyReadResult readOtherAsXml(Message& m) {
  m.msgType = MsgTypeText;
  if (!m.content) return BodyReadResult::Unreadable;
  if (m.content->size() > XmlDocument::kMaxBytes) return BodyReadResult::TooLarge;
  XmlDocument doc(*m.content);
  if (!doc.root()) return BodyReadResult::Unreadable;  // the raw text stays
  m.content = XmlDocument::text(doc.root());
  return BodyReadResult::Read;
}

}  // namespace

BodyReadResult MessageBodyReader::read(Message& m) {
  m.mMessageFileArr.clear();
  m.mixArray.clear();
  if (m.content && platform::checkUtf8(*m.content) != platform::Utf8Status::Valid)
    m.content = platform::sanitizeUtf8(*m.content);

  const std::string type = m.contextType.value_or("");
  if (m.contextType && type == kContentTypeVkf) {
    if (m.content && m.content->size() > XmlDocument::kMaxBytes) {
      m.msgType = MsgTypeText;
      return BodyReadResult::TooLarge;
    }
    return readVkf(m);
  }
  if (m.contextType && type == kContentTypeText) {
    readPlainText(m);
    return BodyReadResult::Read;
  }
  if (m.contextType && type == kContentTypeRtf) {
    m.msgType = MsgTypeText;
    if (!m.content) return BodyReadResult::Unreadable;
    auto text = core::rtfToPlainText(*m.content);
    if (!text) return BodyReadResult::Unreadable;  // not RTF: the raw text stays
    m.content = *text;
    return BodyReadResult::Read;
  }
  if (m.contextType && type == kContentTypeUtf8) {
    m.msgType = MsgTypeText;
    return BodyReadResult::Read;
  }
  if (m.contextType && type == kContentTypeHtml) {
    m.msgType = MsgTypeHtml;
    return BodyReadResult::Read;
  }
  return readOtherAsXml(m);
}

}  // namespace data
