#pragma once
#include <QRectF>
#include <QSizeF>
#include <vector>

namespace screens {

// Where everything of a message row goes, as pure functions of what the row
// shows (the measured content, the direction, the group look) and of the
// row's size: the row widgets place their views with these, the heights
// come from here, and the geometry table of the tests checks them without
// widgets. W and H are the row's content width and height; frames are in
// the row.
namespace rowgeometry {

inline constexpr double kAvatarSide = 44;
inline constexpr double kMarkSide = 18;      // the failure mark
inline constexpr double kSpinnerSide = 20;   // the kit's activity indicator
inline constexpr double kTextWidth = 180;    // the widest text of a bubble
inline constexpr double kVoiceWaveHeight = 18;
inline constexpr double kFileBubbleWidth = 230;
inline constexpr double kFileBubbleHeight = 60;
inline constexpr double kInfoRowHeight = 32;  // date and type-information rows
inline constexpr double kOtherRowHeight = 60;  // kinds without a row of their own
// A picture without a size yet: the placeholder's size.
inline constexpr QSizeF kPlaceholderPictureSize{68, 50};
// The height a picture not fetched yet is given in the row heights.
inline constexpr double kUnfetchedPictureHeight = 50;

// The frames a row may have; those a kind does not use stay null. `content`
// is the text label, the picture or the voice wave; the spinner of the text,
// picture-less and file rows takes the mark's frame.
struct RowFrames {
  QRectF avatar, name, bubble, content, badge, spinner, mark;
  QRectF icon, fileName, separator, fileSize;  // file parts
  QRectF background, line1, line2;            // information rows
};

// The avatar and the sender-name line of every bubble row: incoming on the
// left with the name line when there is a name, outgoing on the right.
RowFrames baseFrames(bool outgoing, double width, bool hasName);

// Text row: `text` is the label's fitted size (at most 180 wide). A one-line
// text sits at the bottom of its row, a text taller than 44 at the top; an
// incoming group row puts the bubble 8 below the name line.
RowFrames textRowFrames(bool outgoing, bool group, bool hasName, QSizeF text, double width, double height);

// Picture row: bottom-aligned; an empty picture size gives a 26 x 16 bubble.
RowFrames imageRowFrames(bool outgoing, bool hasName, QSizeF picture, double width, double height);

// Voice row. The wave's width comes from the duration's bucket; `badge` is
// the duration badge's size (empty while loading, when the spinner stands
// in its place). Without an avatar picture the bubble moves to the edge.
struct VoiceRowInput {
  bool outgoing = false;
  bool hasName = false;
  bool hasAvatarImage = true;
  bool loading = false;
  double duration = 0;
  QSizeF badge;
  double width = 320;
  double height = 60;
};
RowFrames voiceRowFrames(const VoiceRowInput& in);

// File or folder row: a 230 x 60 bubble; the group look has positions of
// its own for each side. The failure mark stands beside the bubble.
RowFrames attachmentRowFrames(bool outgoing, bool group, bool hasName, double width, double height);

// Text-and-file row: the text on top, the file below it in one bubble
// (without a file name the bubble fits the text); without a text, the file
// alone as in the file row. The failure mark stands beside the bubble.
RowFrames groupMessageRowFrames(bool outgoing, bool group, bool hasName, QSizeF text, bool hasText, bool hasFile,
                                double width, double height);

// Information rows: the text's measured size (at 280 wide), raised to the
// narrowest width of 50 inside.
enum class BubbleKind { None = 0, Date = 1, System = 2, TypeInfo = 3 };
RowFrames bubbleRowFrames(BubbleKind kind, QSizeF text, double width);

// HTML row: always on the left; `label` is the fitted formatted text.
RowFrames htmlRowFrames(QSizeF label);

// Mixed row: its pieces stacked in one bubble on the left, each below the
// last with 5 between them; files take a 204 x 40 item.
enum class MixPieceKind { Picture, Text, File };
struct MixPieceBox {
  MixPieceKind kind = MixPieceKind::Text;
  QSizeF size;  // the picture as shown, or the fitted text; ignored for files
};
struct MixRowFrames {
  QRectF avatar, name, bubble;
  std::vector<QRectF> pieces;
  // The vertical cursor's end: the row's height is this + 20.
  double cellHeight = 0;
};
MixRowFrames mixRowFrames(bool group, const std::vector<MixPieceBox>& pieces);
// A mixed row's picture, scaled down (keeping its shape) to fit within
// W - 152 wide and the screen's height; smaller pictures keep their size.
QSizeF mixPictureSize(QSizeF picture, double width, double screenHeight);

// Row heights the screens give each kind. The group look is an incoming
// message of a group or temporary-group conversation.
double textRowHeight(double textHeight, bool groupLook);
double imageRowHeight(double pictureHeight, bool groupLook);
double voiceRowHeight(bool groupLook);
double attachmentRowHeight(bool groupLook);
double htmlRowHeight(double labelHeight);
double mixRowHeight(double cellHeight);
double bubbleRowHeight(BubbleKind kind, double textHeight);
// The text-and-file row: 8 below its bubble (and avatar); the file alone
// takes the file row's height.
double groupMessageRowHeight(bool outgoing, bool group, QSizeF text, bool hasText, bool hasFile);

}  // namespace rowgeometry

}  // namespace screens
