#include "screens/messages/rows/MixPieces.h"

#include "core/FileManager.h"
#include "screens/messages/rows/BubbleText.h"
#include "screens/messages/labels/MessageArt.h"
#include "ui/Device.h"

namespace screens {

using rowgeometry::MixPieceKind;

std::optional<std::string> mixPieceGuid(const data::MixModel& piece) {
  const std::string info = piece.fileInfo.value_or("");
  const std::size_t semicolon = info.find(';');
  if (semicolon == std::string::npos) return std::nullopt;
  const std::string rest = info.substr(semicolon + 1);
  std::string guid = rest.substr(0, rest.find(';'));
  if (guid.empty()) return std::nullopt;
  return guid;
}

std::optional<std::string> mixPictureFileName(const data::MixModel& piece, const MessageRowMedia& media) {
  auto guid = mixPieceGuid(piece);
  if (!guid) return std::nullopt;
  const std::string info = piece.fileInfo.value_or("");
  const std::string named = MessageRowMedia::downloadedName(*guid, info.substr(0, info.find(';')));
  // The file server may name the file otherwise than the piece does: the
  // download is stored under the server's name.
  auto* files = core::FileManager::sharedManager();
  auto record = files ? files->record(*guid) : std::nullopt;
  if (record && record->attachmentName) {
    const std::string stored = MessageRowMedia::downloadedName(*guid, *record->attachmentName);
    if (stored != named && !media.pictureAbsentOf(stored)) return stored;
  }
  return named;
}

std::vector<MixDisplayPiece> mixDisplayPieces(const data::Message& message, const MessageRowMedia& media) {
  std::vector<MixDisplayPiece> pieces;
  bool lastWasText = false;
  for (const data::MixModel& model : message.mixArray) {
    const std::string type = model.fileType.value_or("");
    const std::string info = model.fileInfo.value_or("");
    if (type == kMixTextPiece) {
      if (lastWasText) {
        pieces.back().text += QString::fromStdString(info);
      } else {
        pieces.push_back({MixPieceKind::Text, {}, QString::fromStdString(info), {}});
      }
      lastWasText = true;
      continue;
    }
    lastWasText = false;
    if (type == kMixPicturePiece) {
      MixDisplayPiece piece{MixPieceKind::Picture, {}, {}, {}};
      if (auto name = mixPictureFileName(model, media)) piece.picture = media.thumbnailOf(*name);
      if (piece.picture.isNull()) piece.picture = messageImage(QStringLiteral("UndownloadImage"));
      pieces.push_back(piece);
      continue;
    }
    data::FileModel file;
    file.filType = model.type;
    file.fileName = model.name;
    file.fileSize = model.size;
    file.fileInfo = model.fileInfo;
    pieces.push_back({MixPieceKind::File, {}, {}, file});
  }
  return pieces;
}

bool messageShowsPicture(const data::Message& message, const std::string& fileName, const MessageRowMedia& media) {
  if (message.msgType == data::MsgTypeImage) return MessageRowMedia::storedName(message) == fileName;
  if (message.msgType != data::MsgTypeMixed) return false;
  for (const data::MixModel& piece : message.mixArray)
    if (piece.fileType == kMixPicturePiece && mixPictureFileName(piece, media) == fileName) return true;
  return false;
}

QSizeF mixPictureShownSize(const ui::Image& picture, double width) {
  return rowgeometry::mixPictureSize(picture.size(), width, ui::Device::kScreenHeight);
}

std::vector<rowgeometry::MixPieceBox> mixPieceBoxes(const std::vector<MixDisplayPiece>& pieces, double width) {
  std::vector<rowgeometry::MixPieceBox> boxes;
  boxes.reserve(pieces.size());
  for (const MixDisplayPiece& piece : pieces) {
    switch (piece.kind) {
      case MixPieceKind::Picture: boxes.push_back({piece.kind, mixPictureShownSize(piece.picture, width)}); break;
      case MixPieceKind::Text: boxes.push_back({piece.kind, bubbleTextBoxSize(bubbleTextPartOf(piece.text.toStdString()))}); break;
      case MixPieceKind::File: boxes.push_back({piece.kind, {}}); break;
    }
  }
  return boxes;
}

}  // namespace screens
