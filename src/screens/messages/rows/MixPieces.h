#pragma once
#include <QString>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "data/FileModel.h"
#include "data/Message.h"
#include "screens/messages/rows/MessageRowGeometry.h"
#include "screens/messages/rows/MessageRowMedia.h"
#include "screens/messages/rows/MixTextSizes.h"
#include "ui/Image.h"

namespace screens {

// One piece a mixed row shows: a picture, a text or a file or folder.
struct MixDisplayPiece {
  rowgeometry::MixPieceKind kind = rowgeometry::MixPieceKind::Text;
  ui::Image picture;
  // A text as shown: its face codes turned into face names, no more of it
  // than the row's share of a text row's part (see mixDisplayPieces).
  QString text;
  // The message's texts go on past this one: the row shows the sign under
  // it, which opens them whole.
  bool textGoesOn = false;
  data::FileModel file;
};

// The piece type codes of a mixed body.
inline constexpr const char* kMixTextPiece = "1024";
inline constexpr const char* kMixPicturePiece = "262144";

// The GUID of a picture or file piece ("name;GUID"); nothing without ";" or an ID.
std::optional<std::string> mixPieceGuid(const data::MixModel& piece);
// The size a picture or file piece's file has when whole: the file
// server's, else the piece's own (data::wholeSizeOf).
MessageRowMedia::WholeSize mixPieceWholeSize(const data::MixModel& piece);
// The name of a picture piece's file in the file folder: the file client's
// name for the file of its GUID ("<GUID>_<name>", the name as the file
// server gave it), when that file is there, else the one the piece's
// information ("name;GUID") gives; nothing without a GUID.
std::optional<std::string> mixPictureFileName(const data::MixModel& piece, const MessageRowMedia& media);

// mixPictureFileName for many pieces: the file folder is found once for
// all of them (finding it reads the environment and builds its path).
class MixPictureNames {
 public:
  explicit MixPictureNames(const MessageRowMedia& media);
  std::optional<std::string> of(const data::MixModel& piece) const;

 private:
  std::string downloadedName(const std::string& guid, const std::string& name) const;

  const MessageRowMedia& media_;
  std::optional<std::filesystem::path> folder_;
};

// What a mixed row shows of a message's pieces, in order, reading and never
// changing the message: a text piece with the texts right after it joined
// on; a picture piece as its thumbnail (mixPictureFileName), or the
// placeholder while there is none; any other piece as a file or folder.
// All its texts together show no more than one text row's part
// (kBubbleTextLimits): each takes what the ones before it left; the text
// where that runs out is cut and shows the sign, and later texts are left
// out, so a row of any number of long texts is laid out in the time of one.
std::vector<MixDisplayPiece> mixDisplayPieces(const data::Message& message, const MessageRowMedia& media);
// The texts of a mixed message whole, as "Read the whole text" shows them:
// its face codes turned into face names, texts parted by a file or picture
// on lines of their own.
QString mixWholeText(const data::Message& message);

// The pieces' boxes for the mixed row's layout in a row `width` wide: texts
// measured as the bubbles measure them (the sizes `texts` keeps taken from
// it, when given), pictures fitted to the row.
std::vector<rowgeometry::MixPieceBox> mixPieceBoxes(const std::vector<MixDisplayPiece>& pieces, double width,
                                                    MixTextSizes* texts = nullptr);
// A picture as the mixed row shows it in a row `width` wide.
QSizeF mixPictureShownSize(const ui::Image& picture, double width);

}  // namespace screens
