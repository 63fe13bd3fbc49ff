#include "data/MessageBodyReader.h"

#include <unicode/unistr.h>

#include <string_view>
#include <vector>

#include "core/RtfText.h"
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

enum class Piece { None, Text, Mention, File };

// Which piece an element is; asked once per element (a body may hold a
// million of them).
Piece pieceNamed(std::string_view name) {
  if (name == kPieceText) return Piece::Text;
  if (name == kPieceMention) return Piece::Mention;
  if (name == kPieceFile) return Piece::File;
  return Piece::None;
}

// The shown part of a mention "account;name": its name.
std::string_view mentionName(std::string_view raw) {
  const std::size_t semicolon = raw.rfind(';');
  return semicolon == std::string_view::npos ? raw : raw.substr(semicolon + 1);
}

// A mention "account;name" is shown as "@name".
std::string mentionText(std::string_view raw) { return "@" + std::string(mentionName(raw)); }

// A name from a body that becomes a file name: one path component by the
// rule of local names (without separators, control characters or ".."), so
// the name a row looks for is the one its download is written under.
std::string safeName(const std::string& name) {
  std::string out = platform::nameComponent(name);
  return out.empty() ? "_" : out;
}

// The streaming pass of a mixed body: one MixModel per "File", "Text" or "at"
// piece, in document order; characters outside the pieces are dropped, and
// so is a piece's text before the last element that started inside it. A
// piece started inside another takes that one's place, as the stream's
// reading drops the outer one, and counts once it ends. A text or mention
// piece that ends right after another joins it, as the row shows them: a
// body of a million tiny pieces keeps one, grown in place. Text goes
// straight into the piece that keeps it.
class PieceCollector {
 public:
  explicit PieceCollector(std::vector<MixModel>& pieces) : pieces_(pieces) {}

  void startElement(Piece piece, const platform::XmlStreamReader::Attributes& attrs) {
    dropOpenText();
    if (piece == Piece::None) return;
    open_ = piece;
    // A text or mention after a text piece joins it: nothing to make.
    joins_ = piece != Piece::File && !pieces_.empty() && isTextPiece(pieces_.back());
    if (joins_) {
      mark_ = pieces_.back().fileInfo->size();
      return;
    }
    mark_ = 0;
    current_ = MixModel{};
    current_.fileInfo.emplace();
    if (piece == Piece::File) {
      current_.name = attributeOf(attrs, "name");
      current_.size = attributeOf(attrs, "size");
      current_.type = attributeOf(attrs, "type");
      current_.fileType = attributeOf(attrs, "filetype");
      current_.fshost = attributeOf(attrs, "fshost");
    } else {
      current_.type = kAttachmentTypeFile;
      current_.fileType = kFileTypeTextPieceText;
    }
  }

  void characters(std::string_view chunk) {
    if (open_ == Piece::Mention) mention_ += chunk;
    else if (open_ != Piece::None) openText().append(chunk);
  }

  void endElement(Piece piece) {
    if (piece == Piece::None || open_ == Piece::None) return;
    if (open_ == Piece::Mention) {
      if (joins_) pieces_.back().fileInfo->append("@").append(mentionName(mention_));
      else current_.fileInfo = mentionText(mention_);
    }
    if (joins_) {
      // Grown in place.
    } else if (isTextPiece(current_) && !pieces_.empty() && isTextPiece(pieces_.back())) {
      *pieces_.back().fileInfo += *current_.fileInfo;  // a file piece that says it is text
    } else {
      pieces_.push_back(std::move(current_));
    }
    sawFile_ = sawFile_ || open_ == Piece::File;
    open_ = Piece::None;
    mention_.clear();
  }

  // The reading ended: a piece still open (a broken body) is no piece.
  void finish() {
    dropOpenText();
    open_ = Piece::None;
  }

  bool sawFile() const { return sawFile_; }

  // The attribute's value; absent when the element lacks it.
  static OptionalText attributeOf(const platform::XmlStreamReader::Attributes& attrs, const char* key) {
    auto it = attrs.find(key);
    return it == attrs.end() ? OptionalText() : OptionalText(std::string(it->second));
  }

 private:
  // Text and mention pieces, and any piece that says it is one, read as one text.
  static bool isTextPiece(const MixModel& piece) { return piece.fileType == kFileTypeTextPieceText; }

  // Where the open text or file piece's text goes.
  std::string& openText() { return joins_ ? *pieces_.back().fileInfo : *current_.fileInfo; }

  // An element started: the open piece's text so far is dropped.
  void dropOpenText() {
    if (open_ == Piece::Mention) mention_.clear();
    else if (open_ != Piece::None) openText().resize(mark_);
  }

  std::vector<MixModel>& pieces_;
  MixModel current_;               // the open piece, unless it joins the last one
  Piece open_ = Piece::None;       // the piece that has started and not ended
  bool joins_ = false;             // the open piece joins the last text piece
  std::size_t mark_ = 0;           // where the open piece's text starts in the text it goes to
  std::string mention_;            // the open mention's text: its name is the part after its last ";"
  bool sawFile_ = false;
};

// A "File" element: its attributes and its whole text.
struct FileElement {
  OptionalText name, size, fshost, type, fileType;
  std::string text;
};

// The text form of a "VKF" root, fed the events of the elements at their
// depths (the root's is 1): its children's texts in order, mentions as
// "@name", files by their names (a file's text up to its ";"), spaces and
// tabs trimmed at both ends. Built as the text streams by, each character
// once.
class RootRendering {
 public:
  void start(std::size_t depth, std::string_view name) {
    if (depth != 2) return;
    childIsMention_ = name == kPieceMention;
    childIsFile_ = name == kPieceFile;
    fileNameEnded_ = false;
    mention_.clear();
  }
  void characters(std::size_t depth, std::string_view chunk) {
    if (depth == 0) return;
    if (depth >= 2 && childIsMention_) {
      mention_ += chunk;
    } else if (depth >= 2 && childIsFile_) {
      if (fileNameEnded_) return;
      const std::size_t semicolon = chunk.find(';');
      fileNameEnded_ = semicolon != std::string_view::npos;
      text_ += chunk.substr(0, semicolon);
    } else {
      text_ += chunk;
    }
  }
  void end(std::size_t depth) {
    if (depth == 2 && childIsMention_) text_.append("@").append(mentionName(mention_));
  }
  // The text form, taken: the rendering is over.
  std::string take() {
    const std::size_t last = text_.find_last_not_of(" \t");
    if (last == std::string::npos) return {};
    text_.resize(last + 1);
    text_.erase(0, text_.find_first_not_of(" \t"));
    return std::move(text_);
  }

 private:
  std::string text_, mention_;
  bool childIsMention_ = false;
  bool childIsFile_ = false;
  bool fileNameEnded_ = false;  // the open file child's ";" came
};

// One streaming pass over a "VKF" document gathers what each of its forms
// reads: the XPath "//Text" and "//File" counts, the pieces, the texts of
// the "Text" elements (those with no "File" between them as one, as their
// pieces read), the "File" elements, the root's text form, and, while the
// counts still allow a single file, the root's whole text. A piece inside
// another of its kind is read as part of that one: each character lands in
// one text of each kind at most, however deep a hostile body nests them.
// Past the bound of "File" pieces only the text form is kept: such a body
// is read as it, and nothing else it holds is kept.
class VkfReading : public platform::XmlStreamReader::Handler {
 public:
  explicit VkfReading(std::vector<MixModel>& pieces) : collector_(pieces) {}

  void startElement(std::string_view name, const platform::XmlStreamReader::Attributes& attrs) override {
    const Piece piece = pieceNamed(name);
    ++depth_;
    if (piece == Piece::Text) {
      ++textCount;
      if (textDepth_ == 0) {
        textDepth_ = depth_;
        if (!textRunOpen_ && !tooManyFiles()) texts.emplace_back();
        textRunOpen_ = true;
      }
    } else if (piece == Piece::File) {
      ++fileCount;
      textRunOpen_ = false;
      if (tooManyFiles()) {
        // Read as its text form from here on.
        texts.clear();
        files.clear();
        textDepth_ = fileDepth_ = 0;
      } else if (fileDepth_ == 0) {
        fileDepth_ = depth_;
        FileElement& file = files.emplace_back();
        file.name = PieceCollector::attributeOf(attrs, "name");
        file.size = PieceCollector::attributeOf(attrs, "size");
        file.fshost = PieceCollector::attributeOf(attrs, "fshost");
        file.type = PieceCollector::attributeOf(attrs, "type");
        file.fileType = PieceCollector::attributeOf(attrs, "filetype");
      }
    }
    if (!tooManyFiles()) collector_.startElement(piece, attrs);
    // Only a body of no "Text" and one "File" reads its root's whole text.
    if (keepsRootText_ && (textCount > 0 || fileCount > 1)) {
      keepsRootText_ = false;
      rootText = std::string();
    }
    rendering_.start(depth_, name);
  }

  void characters(std::string_view chunk) override {
    if (tooManyFiles()) {
      rendering_.characters(depth_, chunk);
      return;
    }
    collector_.characters(chunk);
    if (depth_ == 0) return;
    rendering_.characters(depth_, chunk);
    if (keepsRootText_) rootText += chunk;
    if (textDepth_ != 0) texts.back() += chunk;
    if (fileDepth_ != 0) files.back().text += chunk;
  }

  void endElement(std::string_view name) override {
    if (!tooManyFiles()) collector_.endElement(pieceNamed(name));
    rendering_.end(depth_);
    if (depth_ == textDepth_) textDepth_ = 0;
    if (depth_ == fileDepth_) fileDepth_ = 0;
    --depth_;
  }

  bool tooManyFiles() const { return fileCount > MessageBodyReader::kMaxFilePieces; }
  bool sawFile() const { return collector_.sawFile(); }
  void finish() { collector_.finish(); }
  // The root's text form; once.
  std::string renderedText() { return rendering_.take(); }

  std::size_t textCount = 0;  // every "Text" element, nested ones too
  std::size_t fileCount = 0;
  std::string rootText;            // all the text inside the root, kept while a single file is possible
  std::vector<std::string> texts;  // the outermost "Text" elements' texts, a run of them as one
  std::vector<FileElement> files;  // the outermost "File" elements

 private:
  PieceCollector collector_;
  RootRendering rendering_;
  std::size_t depth_ = 0;  // of the innermost open element; the root's is 1
  std::size_t textDepth_ = 0, fileDepth_ = 0;
  bool textRunOpen_ = false;  // a "Text" element met since the last "File"
  bool keepsRootText_ = true;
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

BodyReadResult readSingleFile(Message& m, VkfReading& reading) {
  m.mixArray.clear();
  std::vector<std::string_view> parts = splitPieces(reading.rootText, ';');
  if (parts.size() < 2) return fallBackToText(m, reading.renderedText(), BodyReadResult::BadFilePiece);

  const FileElement& file = reading.files.front();
  m.attachmentName = file.name ? OptionalText(safeName(*file.name)) : std::nullopt;
  m.attachmentSize = file.size;
  m.attachmentHost = file.fshost;
  m.attachmentType = file.type;

  if (m.attachmentType == kAttachmentTypeFolder) {
    m.msgType = MsgTypeFolder;
  } else {
    // A body written with line breaks between its elements carries them in
    // the root's text: the file ID is the part without them.
    const std::string guid = platform::trimWhitespace(parts[1]);
    m.attachmentGuid = guid;
    m.attachmentName = safeName(guid + "_" + file.name.value_or(""));
    bool multiSend = m.receiver && m.receiver->find('|') != std::string::npos && m.talkId.value_or("").empty();
    if (multiSend) m.msgType = MsgTypeFile;
    else if (file.fileType == kFileTypeImageText) m.msgType = MsgTypeImage;
    else if (file.fileType == kFileTypeOtherText) m.msgType = MsgTypeFile;
    else if (file.fileType == kFileTypeVoiceText) m.msgType = MsgTypeSound;
    // any other code leaves the kind as received
  }
  m.status = MsgStatusNew;
  m.content = std::move(reading.rootText);
  return BodyReadResult::Read;
}

BodyReadResult readMixed(Message& m, VkfReading& reading) {
  for (std::string& text : reading.texts) m.mMessageFileArr.emplace_back(std::move(text));
  for (FileElement& file : reading.files) {
    std::vector<std::string_view> parts = splitPieces(file.text, ';');
    if (parts.size() < 2) return fallBackToText(m, reading.renderedText(), BodyReadResult::BadFilePiece);
    if (file.type == kAttachmentTypeFolder) {
      auto folder = std::make_shared<AttachmentFolder>();
      folder->attachmentFolderSize = file.size;
      folder->attachmentFolderName = file.name ? OptionalText(safeName(*file.name)) : std::nullopt;
      folder->attachmentFolderContent = std::move(file.text);
      m.mMessageFileArr.emplace_back(std::move(folder));
    } else {
      auto att = std::make_shared<Attachment>();
      const std::string guid = platform::trimWhitespace(parts[1]);
      att->attachmentName = safeName(guid + "_" + platform::trimWhitespace(parts[0]));
      att->attachmentGuid = guid;
      att->attachmentSize = file.size;
      att->attachmenttype = kAttachmentTypeMixedPiece;
      m.mMessageFileArr.emplace_back(std::move(att));
    }
  }
  // Only a body with a file piece waits for a download.
  if (reading.sawFile()) m.status = MsgStatusNew;
  m.msgType = MsgTypeMixed;
  return BodyReadResult::Read;
}

BodyReadResult readVkf(Message& m) {
  if (!m.content) return fallBackToText(m, std::nullopt, BodyReadResult::Unreadable);
  // Entities are declared in a document type, and references to them would
  // be expanded, over and over, where attributes are read: a body that
  // declares one is shown as the text it is, as a broken body is.
  if (declaresDocumentType(*m.content)) return fallBackToText(m, m.content, BodyReadResult::Unreadable);
  VkfReading reading(m.mixArray);
  const bool wellFormed = platform::XmlStreamReader::parse(*m.content, reading);
  reading.finish();
  // More files than a row keeps: shown as the text it holds, never as its markup.
  if (reading.tooManyFiles()) return fallBackToText(m, reading.renderedText(), BodyReadResult::TooManyFilePieces);
  if (!wellFormed) {
    // A broken document keeps the pieces met before the error as a mixed
    // message; with none, the raw text is shown rather than an empty row.
    if (m.mixArray.empty()) return fallBackToText(m, m.content, BodyReadResult::Unreadable);
    if (reading.sawFile()) m.status = MsgStatusNew;
    m.msgType = MsgTypeMixed;
    return BodyReadResult::Unreadable;
  }
  if (reading.textCount == 0 && reading.fileCount == 1) return readSingleFile(m, reading);
  if (reading.textCount == 1 && reading.fileCount == 0) {
    m.mixArray.clear();
    m.content = reading.renderedText();
    m.msgType = MsgTypeText;
    return BodyReadResult::Read;
  }
  return readMixed(m, reading);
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
  if (declaresDocumentType(*m.content)) return BodyReadResult::Unreadable;  // the raw text stays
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
