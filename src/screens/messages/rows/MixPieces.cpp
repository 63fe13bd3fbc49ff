/*
 * Turns a mixed message's pieces into what its row shows and measures. Text pieces that follow one
 * another are joined into one run and cut against a single MixTextShare, so all the texts together
 * stay within kBubbleTextLimits. A picture piece gets its thumbnail through MixPictureNames, which
 * resolves the stored file from the GUID in "name;GUID". Any other piece is copied into a
 * FileModel. mixPieceBoxes then sizes the pieces for rowgeometry, and mixWholeText rebuilds the
 * full text without any cut.
 */
#include "screens/messages/rows/MixPieces.h"

#include "core/FileManager.h"
#include "data/StoredAttachmentFile.h"
#include "screens/messages/rows/BubbleText.h"
#include "screens/messages/labels/FaceReplacedText.h"
#include "screens/messages/labels/MessageArt.h"
#include "screens/messages/rows/TextPart.h"
#include "screens/messages/text/FaceCodes.h"
#include "ui/Device.h"

namespace screens {

using rowgeometry::MixPieceKind;

std::optional<std::string> mixPieceGuid(const data::MixModel& piece) {
  const std::string info = piece.fileInfo.value_or("");
  const std::size_t semicolon = info.find(';');
  if (semicolon == std::string::npos) return std::nullopt;
  const std::string rest = info.substr(semicolon + 1);
  // "a.png;G1;x" and "a.png;G1" both give "G1", while "a.png;" gives nothing.
  std::string guid = rest.substr(0, rest.find(';'));
  if (guid.empty()) return std::nullopt;
  return guid;
}

MessageRowMedia::WholeSize mixPieceWholeSize(const data::MixModel& piece) {
  return data::wholeSizeOf(mixPieceGuid(piece), piece.size);
}

std::optional<std::string> mixPictureFileName(const data::MixModel& piece, const MessageRowMedia& media) {
  return MixPictureNames(media).of(piece);
}

MixPictureNames::MixPictureNames(const MessageRowMedia& media)
    : media_(media), folder_(MessageRowMedia::fileFolder()) {}

std::string MixPictureNames::downloadedName(const std::string& guid, const std::string& name) const {
  return data::storedDownloadName(folder_, guid, name);
}

std::optional<std::string> MixPictureNames::of(const data::MixModel& piece) const {
  auto guid = mixPieceGuid(piece);
  if (!guid) return std::nullopt;
  const std::string info = piece.fileInfo.value_or("");
  // The name is the part before the first ';', which is there because a GUID was found.
  const std::string named = downloadedName(*guid, info.substr(0, info.find(';')));
  // The file server may name the file otherwise than the piece does: the
  // download is stored under the server's name.
  auto* files = core::FileManager::sharedManager();
  // Without a file manager or a record for the GUID, the piece's own name is used.
  auto record = files ? files->record(*guid) : std::nullopt;
  if (record && record->attachmentName) {
    const std::string stored = downloadedName(*guid, *record->attachmentName);
    // The server's name wins only when it differs from the piece's name and the media does not
    // report that file as absent.
    if (stored != named && !media_.pictureAbsentOf(stored, mixPieceWholeSize(piece))) return stored;
  }
  return named;
}

namespace {

std::string_view infoOf(const data::MixModel& piece) {
  return piece.fileInfo ? std::string_view(*piece.fileInfo) : std::string_view();
}

// What is left of one text row's part for the texts of a mixed row.
class MixTextShare {
 public:
  // The share is spent as soon as either lines or characters run out.
  bool spent() const { return left_.lines <= 0 || left_.characters <= 0; }
  TextPartLimits left() const { return left_; }
  // A text shown: what it takes from the share. A cut text takes all.
  void take(const TextPart& part) {
    if (part.cut) {
      // A cut text empties the share, so every later text is left out.
      left_ = {0, 0};
      return;
    }
    // Characters are counted in UTF-16 units, the QString's size.
    left_.characters -= static_cast<int>(part.text.size());
    if (!part.text.isEmpty()) left_.lines -= lineCount(part.text);
  }

 private:
  static int lineCount(const QString& text) {
    // "a\r\nb" counts 2 lines and "a\n" counts 1; an empty text would count 1, so take skips it.
    int lines = 1;
    for (qsizetype i = 0; i < text.size(); ++i) {
      const QChar c = text[i];
      // "\r\n" ends one line; a line end at the very end starts no new one.
      const bool ends = c == u'\n' ? !(i > 0 && text[i - 1] == u'\r')
                                   : c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
      if (ends && i + 1 < text.size()) ++lines;
    }
    return lines;
  }

  TextPartLimits left_ = kBubbleTextLimits;
};

}  // namespace

std::vector<MixDisplayPiece> mixDisplayPieces(const data::Message& message, const MessageRowMedia& media) {
  std::vector<MixDisplayPiece> pieces;
  const MixPictureNames names(media);
  MixTextShare share;
  // The texts right after one another, joined as far as their part can
  // need; whether more follows; whether any of it is not empty.
  std::string run;
  bool inRun = false;
  bool runGoesOn = false;
  bool runSaysSomething = false;
  const auto endRun = [&] {
    // Nothing happens outside a run, so several non-text pieces in a row add no text piece.
    if (!inRun) return;
    inRun = false;
    if (share.spent()) {
      // Nothing of it shows: the last text shown says that more follows.
      if (runSaysSomething) {
        for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) {
          if (it->kind != MixPieceKind::Text) continue;
          it->textGoesOn = true;
          break;
        }
      }
    } else {
      TextPart part = textPartOf(run, share.left(), faceReplace);
      // A run is also marked cut when bytes were dropped while it was joined, even if what was
      // kept fits.
      part.cut = part.cut || runGoesOn;
      share.take(part);
      MixDisplayPiece piece{MixPieceKind::Text, {}, std::move(part.text), part.cut, {}};
      pieces.push_back(std::move(piece));
    }
    run.clear();
    runGoesOn = false;
    runSaysSomething = false;
  };
  for (const data::MixModel& model : message.mixArray) {
    const std::string_view type = model.fileType ? std::string_view(*model.fileType) : std::string_view();
    if (type == kMixTextPiece) {
      const std::string_view info = infoOf(model);
      inRun = true;
      runSaysSomething = runSaysSomething || !info.empty();
      // Only what the share can still show is joined, once; the rest is only known to be there.
      const std::size_t room = share.spent() ? 0 : textPartSourceBytes(share.left());
      // Only the room not yet used is taken: with room 100, a run of 80 bytes and a new text of
      // 50, 20 bytes are joined and runGoesOn turns true.
      const std::size_t taken = std::min(info.size(), room > run.size() ? room - run.size() : 0);
      run.append(info.substr(0, taken));
      runGoesOn = runGoesOn || taken < info.size();
      continue;
    }
    // Any non-text piece closes the text run before it.
    endRun();
    if (type == kMixPicturePiece) {
      MixDisplayPiece piece{MixPieceKind::Picture, {}, {}, false, {}};
      if (auto name = names.of(model)) piece.picture = media.thumbnailOf(*name, mixPieceWholeSize(model));
      // The placeholder stands in when the piece has no GUID or its thumbnail is null.
      if (piece.picture.isNull()) piece.picture = messageImage(QStringLiteral("UndownloadImage"));
      pieces.push_back(piece);
      continue;
    }
    data::FileModel file;
    file.filType = model.type;
    file.fileName = model.name;
    file.fileSize = model.size;
    file.fileInfo = model.fileInfo;
    pieces.push_back({MixPieceKind::File, {}, {}, false, file});
  }
  // Closes a run that reaches the message's end.
  endRun();
  return pieces;
}

QString mixWholeText(const data::Message& message) {
  std::string whole;
  bool lastWasText = false;
  bool anyText = false;
  for (const data::MixModel& model : message.mixArray) {
    const bool text = model.fileType == kMixTextPiece;
    // A newline goes only before a text that follows a non-text piece after some earlier text:
    // "hi", a picture, "yo" give "hi\nyo", while two adjacent texts are joined directly.
    if (text && !lastWasText && anyText) whole += '\n';
    if (text) whole.append(infoOf(model));
    anyText = anyText || text;
    lastWasText = text;
  }
  return faceReplacedText(whole);
}

QSizeF mixPictureShownSize(const ui::Image& picture, double width) {
  // The device's screen height is passed to the fit as well as the row width.
  return rowgeometry::mixPictureSize(picture.size(), width, ui::Device::kScreenHeight);
}

std::vector<rowgeometry::MixPieceBox> mixPieceBoxes(const std::vector<MixDisplayPiece>& pieces, double width,
                                                    MixTextSizes* texts) {
  std::vector<rowgeometry::MixPieceBox> boxes;
  boxes.reserve(pieces.size());
  for (const MixDisplayPiece& piece : pieces) {
    switch (piece.kind) {
      case MixPieceKind::Picture: boxes.push_back({piece.kind, mixPictureShownSize(piece.picture, width)}); break;
      case MixPieceKind::Text:
        // Text sizes come from `texts` when it is given, so texts it has measured before are not
        // measured again.
        boxes.push_back({piece.kind, texts ? texts->boxOf(piece.text, piece.textGoesOn)
                                           : bubbleTextBoxSize({piece.text, piece.textGoesOn})});
        break;
      // A file piece gets an empty size here.
      case MixPieceKind::File: boxes.push_back({piece.kind, {}}); break;
    }
  }
  return boxes;
}

}  // namespace screens
