#include "screens/messages/rows/MixPieces.h"

#include "screens/messages/rows/BubbleText.h"
#include "screens/messages/labels/MessageArt.h"
#include "ui/Device.h"

namespace screens {

using rowgeometry::MixPieceKind;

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
      const std::size_t semicolon = info.find(';');
      if (semicolon != std::string::npos) {
        const std::string name = info.substr(0, semicolon);
        const std::string rest = info.substr(semicolon + 1);
        const std::string guid = rest.substr(0, rest.find(';'));
        if (!guid.empty()) piece.picture = media.thumbnailOf(MessageRowMedia::downloadedName(guid, name));
      }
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

QSizeF mixPictureShownSize(const ui::Image& picture, double width) {
  return rowgeometry::mixPictureSize(picture.size(), width, ui::Device::kScreenHeight);
}

std::vector<rowgeometry::MixPieceBox> mixPieceBoxes(const std::vector<MixDisplayPiece>& pieces, double width) {
  std::vector<rowgeometry::MixPieceBox> boxes;
  boxes.reserve(pieces.size());
  for (const MixDisplayPiece& piece : pieces) {
    switch (piece.kind) {
      case MixPieceKind::Picture: boxes.push_back({piece.kind, mixPictureShownSize(piece.picture, width)}); break;
      case MixPieceKind::Text: boxes.push_back({piece.kind, bubbleTextSize(bubbleTextOf(piece.text.toStdString()))}); break;
      case MixPieceKind::File: boxes.push_back({piece.kind, {}}); break;
    }
  }
  return boxes;
}

}  // namespace screens
