/*
 * Turns what a message row shows into the frames of its parts; every function here is independent
 * and keeps no state. Each bubble-row function starts from baseFrames, then places its bubble
 * against the side the direction picks: kBesideAvatar in from the left edge when incoming, or from
 * the right edge when outgoing. It then puts the content a fixed inset inside the bubble and sets
 * the failure mark beside it. The height functions give each kind's row height from the same
 * measures. groupMessageRowHeight derives its height from groupMessageRowFrames itself, so the two
 * agree.
 */
#include "screens/messages/rows/MessageRowGeometry.h"

#include <algorithm>
#include <cmath>

namespace screens::rowgeometry {

namespace {

// Margin from the row's edges to the avatar and to bottom-aligned bubbles, and the gap between a
// bubble and its failure mark.
constexpr double kEdge = 8;
// The bubble's left edge beside an incoming avatar, and its right edge's
// distance from the row's right edge beside an outgoing one.
constexpr double kBesideAvatar = kAvatarSide + 16;
// Fixed: its left edge, 68, is 8 right of an incoming bubble's left edge (kBesideAvatar, 60), and
// its bottom is 28.
constexpr QRectF kIncomingName{68, 8, 100, 20};

// Gives 28 with a name, else 0; an incoming group text bubble starts kEdge below this, at 36 or 8.
double nameBottom(bool hasName) { return hasName ? kIncomingName.bottom() : 0; }

// The failure mark beside a bubble: right of an incoming one, left of an
// outgoing one, with its top at `y`.
QRectF markBeside(bool outgoing, const QRectF& bubble, double y) {
  // For an outgoing bubble at x 100, the mark's x is 100 - 8 - 18 = 74, leaving an 8 gap before
  // the bubble.
  const double x = outgoing ? bubble.x() - kEdge - kMarkSide : bubble.right() + kEdge;
  return QRectF(x, y, kMarkSide, kMarkSide);
}

// Top that centres a `side`-high item in `box`: a box at y 10 with height 34 and a side of 18
// gives 10 + 8 = 18.
double centredTop(const QRectF& box, double side) { return box.y() + (box.height() - side) / 2; }

// Three widths by duration in seconds, with inclusive bounds: 10 gives 25, 15 gives 66 and 25
// gives 106; zero or negative durations take the shortest.
double voiceWaveWidth(double duration) {
  if (duration <= 10) return 25;
  if (duration <= 20) return 66;
  return 106;
}

}  // namespace

// Only avatar and name are set; every other frame stays null for the caller to fill. With width
// 320, an outgoing avatar's x is 320 - 8 - 44 = 268. Outgoing rows never get a name frame,
// whatever hasName says.
RowFrames baseFrames(bool outgoing, double width, bool hasName) {
  RowFrames f;
  if (outgoing) {
    f.avatar = QRectF(width - kEdge - kAvatarSide, kEdge, kAvatarSide, kAvatarSide);
  } else {
    f.avatar = QRectF(kEdge, kEdge, kAvatarSide, kAvatarSide);
    if (hasName) f.name = kIncomingName;
  }
  return f;
}

RowFrames textRowFrames(bool outgoing, bool group, bool hasName, QSizeF text, double width, double height) {
  RowFrames f = baseFrames(outgoing, width, hasName);
  const double w = text.width(), h = text.height();
  const double bw = w + 26, bh = h + 18;
  // Text 100 x 20 in a 60-high row gives a top of 60 - 8 - 36 = 16. A text taller than 44 starts
  // at 8 instead, so its top no longer depends on the row's height.
  const double bottomAligned = h > 44 ? kEdge : height - kEdge - (h + 16);
  double bx, lx, by;
  if (outgoing) {
    // The bubble's right edge sits kBesideAvatar in from the row's right edge; text starts 8
    // inside an outgoing bubble and 18 inside an incoming one.
    bx = width - kBesideAvatar - bw;
    lx = bx + 8;
    by = bottomAligned;
  } else {
    // An incoming group row hangs its bubble under the name line instead of aligning it to the
    // row's bottom.
    bx = kBesideAvatar;
    lx = bx + 18;
    by = group ? nameBottom(hasName) + kEdge : bottomAligned;
  }
  f.bubble = QRectF(bx, by, bw, bh);
  // The label is 4 taller than the measured text and starts 8 below the bubble's top.
  f.content = QRectF(lx, by + 8, w, h + 4);
  // The mark's top depends on the text height alone, not on the bubble's top: text 20 high gives
  // 36 / 2 - 9 = 9.
  f.mark = markBeside(outgoing, f.bubble, (h + 16) / 2 - 9);
  f.spinner = f.mark;
  return f;
}

RowFrames imageRowFrames(bool outgoing, bool hasName, QSizeF picture, double width, double height) {
  RowFrames f = baseFrames(outgoing, width, hasName);
  // Negative sizes clamp to 0, so an empty picture still yields a 26 x 16 bubble.
  const double w = std::max(0.0, picture.width()), h = std::max(0.0, picture.height());
  const double bw = w + 26, bh = h + 16;
  // The bubble's bottom always lands kEdge above the row's bottom.
  const double by = height - kEdge - bh;
  const double bx = outgoing ? width - kBesideAvatar - bw : kBesideAvatar;
  f.bubble = QRectF(bx, by, bw, bh);
  f.content = QRectF(outgoing ? bx + 8 : bx + 18, by + 8, w, h);
  f.mark = markBeside(outgoing, f.bubble, (h + 16) / 2 - 9);
  // The spinner stands in the middle of the darkened picture.
  f.spinner = QRectF(f.content.center().x() - kSpinnerSide / 2, f.content.center().y() - kSpinnerSide / 2,
                     kSpinnerSide, kSpinnerSide);
  return f;
}

// Example: duration 15 with a 30 x 14 badge, not loading, gives a 66 x 18 wave. The bubble is then
// 66 + 16 + 30 + 20 = 132 wide and max(18, 14) + 16 = 34 high.
RowFrames voiceRowFrames(const VoiceRowInput& in) {
  RowFrames f = baseFrames(in.outgoing, in.width, in.hasName);
  const double ww = voiceWaveWidth(in.duration), wh = kVoiceWaveHeight;
  // While loading, the badge is dropped, so its frame stays null and the spinner's 20 plus 10
  // takes the badge's place in the bubble's width.
  const QSizeF badge = in.loading ? QSizeF() : in.badge;
  const double bw = in.loading ? ww + 16 + kSpinnerSide + 10 : ww + 16 + badge.width() + 10 + 10;
  const double bh = std::max(wh, badge.height()) + 16;
  const double by = in.height - kEdge - bh;
  double bx, wx;
  if (in.outgoing) {
    bx = in.hasAvatarImage ? in.width - kBesideAvatar - bw : in.width - kEdge - bw;
    wx = bx + 13;
  } else {
    bx = in.hasAvatarImage ? kBesideAvatar : kEdge;
    wx = bx + 18;
  }
  f.bubble = QRectF(bx, by, bw, bh);
  f.content = QRectF(wx, centredTop(f.bubble, wh), ww, wh);
  // Badge and spinner share this start, 8 past the wave; the spinner frame is set whether or not
  // the row is loading.
  const double afterWave = wx + ww + 8;
  // An empty badge leaves its frame null; a shown one is centred, then raised by 1.
  if (!badge.isEmpty()) f.badge = QRectF(afterWave, centredTop(f.bubble, badge.height()) - 1, badge.width(), badge.height());
  f.spinner = QRectF(afterWave, f.bubble.center().y() - kSpinnerSide / 2, kSpinnerSide, kSpinnerSide);
  // Unlike in the text and picture rows, the mark here is centred on the bubble itself.
  f.mark = markBeside(in.outgoing, f.bubble, centredTop(f.bubble, kMarkSide));
  return f;
}

// Three layouts. Without the group look, the parts follow the bubble's bottom b. In group rows
// they take fixed tops in the row, with the incoming bubble 2 higher and the outgoing icon 5
// further left.
RowFrames attachmentRowFrames(bool outgoing, bool group, bool hasName, double width, double height) {
  RowFrames f = baseFrames(outgoing, width, hasName);
  const double b = height - kEdge - kFileBubbleHeight;
  const double bx = outgoing ? width - kBesideAvatar - kFileBubbleWidth : kBesideAvatar;
  // The icon starts 8 inside an outgoing bubble and 20 inside an incoming one; the file name,
  // separator and size follow 35 (or 40) to its right.
  const double i = outgoing ? bx + 8 : bx + 20;
  if (!group) {
    f.bubble = QRectF(bx, b, kFileBubbleWidth, kFileBubbleHeight);
    f.icon = QRectF(i, b + 10, 35, 40);
    f.fileName = QRectF(i + 35, b + 3, 160, 35);
    f.separator = QRectF(i + 35, b + 33, 160, 2);
    f.fileSize = QRectF(i + 35, b + 35, 150, 15);
  } else if (!outgoing) {
    f.bubble = QRectF(bx, b - 2, kFileBubbleWidth, kFileBubbleHeight);
    f.icon = QRectF(i, 35, 35, 40);
    f.fileName = QRectF(i + 40, 28, 160, 35);
    f.separator = QRectF(i + 40, 58, 160, 2);
    f.fileSize = QRectF(i + 40, 63, 150, 15);
  } else {
    f.bubble = QRectF(bx, b, kFileBubbleWidth, kFileBubbleHeight);
    f.icon = QRectF(i - 5, 20, 35, 40);
    f.fileName = QRectF(i + 35, 13, 160, 35);
    f.separator = QRectF(i + 35, 43, 160, 2);
    f.fileSize = QRectF(i + 35, 48, 145, 15);
  }
  // The mark's top is b + 21, so it is centred on b + 30, half of the 60-high bubble below b.
  f.mark = markBeside(outgoing, f.bubble, b + 30 - kMarkSide / 2);
  f.spinner = f.mark;
  return f;
}

// Without text, this repeats attachmentRowFrames' non-group layout on either side. With text, the
// bubble's top is fixed (28 for an incoming group row, else 8), so the result does not depend on
// `height`.
RowFrames groupMessageRowFrames(bool outgoing, bool group, bool hasName, QSizeF text, bool hasText, bool hasFile,
                                double width, double height) {
  RowFrames f = baseFrames(outgoing, width, hasName);
  if (!hasText) {
    // The file alone, placed as in the file row on either side.
    const double b = height - kEdge - kFileBubbleHeight;
    const double bx = outgoing ? width - kBesideAvatar - kFileBubbleWidth : kBesideAvatar;
    const double i = outgoing ? bx + 8 : bx + 20;
    f.bubble = QRectF(bx, b, kFileBubbleWidth, kFileBubbleHeight);
    f.icon = QRectF(i, b + 10, 35, 40);
    f.fileName = QRectF(i + 35, b + 3, 160, 35);
    f.separator = QRectF(i + 35, b + 33, 160, 2);
    f.fileSize = QRectF(i + 35, b + 35, 150, 15);
  } else {
    const double w = text.width(), h = text.height();
    // For text 100 x 20, a file makes the bubble 230 x 104, with the extra 84 holding the file
    // parts; without a file it is 126 x 36.
    const QSizeF bubble = hasFile ? QSizeF(kFileBubbleWidth, h + 84) : QSizeF(w + 26, h + 16);
    const double bx = outgoing ? width - kBesideAvatar - bubble.width() : kBesideAvatar;
    const double lx = outgoing ? bx + 8 : bx + 18;
    const double shift = group ? 20 : 0;
    const double by = group && !outgoing ? 28 : kEdge;
    f.bubble = QRectF(QPointF(bx, by), bubble);
    f.content = QRectF(lx, group ? 36 : 16, w, h);
    if (hasFile) {
      // File parts start 8 below the text. Text 20 high in a group row gives t = 16 + 20 + 8 + 20
      // = 64 and an icon top of 74; the icon sits 20 inside the bubble on both sides.
      const double t = 16 + h + 8 + shift;
      const double ix = bx + 20;
      f.icon = QRectF(ix, t + 10, 35, 40);
      f.fileName = QRectF(ix + 40, t + 3, 160, 35);
      f.separator = QRectF(ix + 40, t + 33, 160, 2);
      f.fileSize = QRectF(ix + 40, t + 35, 150, 15);
    }
  }
  f.mark = markBeside(outgoing, f.bubble, centredTop(f.bubble, kMarkSide));
  f.spinner = f.mark;
  return f;
}

RowFrames bubbleRowFrames(BubbleKind kind, QSizeF text, double width) {
  RowFrames f;
  // Texts narrower than 50 are widened to 50, which also shifts their centring.
  const double w = std::max(50.0, text.width()), h = text.height();
  switch (kind) {
    case BubbleKind::Date: {
      const double x = (width - w) / 2;
      f.content = QRectF(x, 0, w, 25);
      f.background = QRectF(x - 5, 3, w + 10, 19);
      break;
    }
    case BubbleKind::System: {
      const double x = (width - w - 14) / 2;
      f.content = QRectF(x + 7, 10, w, h);
      f.background = QRectF(x, 7, w + 10, h + 7);
      break;
    }
    case BubbleKind::TypeInfo: {
      // The text is centred, and a 2-high line runs from each row edge to 10 short of it. Width
      // 320 with text 100 gives x = 100, the text at 110..210, and line2 from 220 to 320.
      const double x = (width - w - 20) / 2;
      f.content = QRectF(x + 10, 8, w, h);
      f.line1 = QRectF(0, 16, x, 2);
      f.line2 = QRectF(f.content.right() + 10, 16, x, 2);
      break;
    }
    // None leaves every frame null.
    case BubbleKind::None: break;
  }
  return f;
}

RowFrames htmlRowFrames(QSizeF label) {
  // Always laid out as incoming, so width 0 does not matter. Content at 76 is 16 inside the bubble
  // at 60, and the bubble is 24 wider and 12 taller than the label.
  RowFrames f = baseFrames(false, 0, false);
  f.content = QRectF(76, 12, label.width(), label.height());
  f.bubble = QRectF(60, 8, label.width() + 24, label.height() + 12);
  return f;
}

MixRowFrames mixRowFrames(bool group, const std::vector<MixPieceBox>& pieces) {
  MixRowFrames f;
  f.avatar = QRectF(kEdge, kEdge, kAvatarSide, kAvatarSide);
  if (group) f.name = QRectF(68, 10, 170, 20);
  // Vertical cursor: each piece is placed at y, then y moves past it plus 5. One 100 x 20 text
  // without the group look sits at 16, and y ends at 41, giving bubble 60, 8, 124 x 41 and
  // cellHeight 41. With the group look it starts at 44 and ends at 69, giving a bubble spanning
  // 36..77 and cellHeight 59.
  double y = group ? 44 : 16;
  double widest = 0;
  for (const MixPieceBox& piece : pieces) {
    if (piece.kind == MixPieceKind::File) {
      // Files ignore their size and take a fixed 204 x 40 item at x 68; other pieces sit at x 76.
      f.pieces.emplace_back(68, y, 204, 40);
      widest = std::max(widest, 204.0);
      y += 40 + 5;
    } else {
      const QSizeF s(std::max(0.0, piece.size.width()), std::max(0.0, piece.size.height()));
      f.pieces.emplace_back(QPointF(76, y), s);
      widest = std::max(widest, s.width());
      y += s.height() + 5;
    }
  }
  if (group) {
    f.bubble = QRectF(60, 36, widest + 24, y - 28);
    f.cellHeight = y - 10;
  } else {
    f.bubble = QRectF(60, 8, widest + 24, y);
    f.cellHeight = y;
  }
  return f;
}

QSizeF mixPictureSize(QSizeF picture, double width, double screenHeight) {
  const double w = picture.width(), h = picture.height();
  // A zero, negative or NaN side gives 0 x 0; the negated comparisons also catch NaN.
  if (!(w > 0) || !(h > 0)) return QSizeF(0, 0);
  const double maxW = std::max(1.0, width - 152), maxH = std::max(1.0, screenHeight);
  if (w <= maxW && h <= maxH) return picture;
  // The picture is scaled by the tighter ratio and floored, never below 1. Width 320 gives maxW
  // 168, so 336 x 100 on an 800-high screen becomes 168 x 50.
  const double scale = std::min(maxW / w, maxH / h);
  return QSizeF(std::max(1.0, std::floor(w * scale)), std::max(1.0, std::floor(h * scale)));
}

// For text 20 high, the height is 60 without the group look (max(36, 44) + 16) and 76 with it
// (max(63, 44) + 13). Texts up to 28 high (or 1 with the group look) all give the minimum.
double textRowHeight(double textHeight, bool groupLook) {
  return groupLook ? std::max(textHeight + 43, 44.0) + 13 : std::max(textHeight + 16, 44.0) + 16;
}

// A picture 50 high gives 82 without the group look and 107 with it.
double imageRowHeight(double pictureHeight, bool groupLook) {
  return groupLook ? std::max(pictureHeight + 41, 44.0) + 16 : std::max(pictureHeight + 16, 44.0) + 16;
}

double voiceRowHeight(bool groupLook) { return groupLook ? 68 : 60; }

double attachmentRowHeight(bool groupLook) { return groupLook ? 98 : 76; }

// Labels under 44 high count as 44, so the row is at least 64.
double htmlRowHeight(double labelHeight) { return std::max(labelHeight, 44.0) + 20; }

double mixRowHeight(double cellHeight) { return cellHeight + 20; }

// Date and None rows stay at kInfoRowHeight; a system text 20 high gives max(32, 41) = 41.
double bubbleRowHeight(BubbleKind kind, double textHeight) {
  switch (kind) {
    case BubbleKind::System: return std::max(kInfoRowHeight, textHeight + 21);
    case BubbleKind::TypeInfo: return std::max(kInfoRowHeight, textHeight + 16);
    case BubbleKind::Date:
    case BubbleKind::None: break;
  }
  return kInfoRowHeight;
}

double groupMessageRowHeight(bool outgoing, bool group, QSizeF text, bool hasText, bool hasFile) {
  // Text-less rows take the non-group file height, 76, even in group rows.
  if (!hasText) return attachmentRowHeight(false);
  // With a text nothing depends on the row's height; the file parts may
  // reach below the bubble of an outgoing group row.
  const RowFrames f = groupMessageRowFrames(outgoing, group, false, text, true, hasFile, 320, 0);
  // A null frame has bottom 0, so without a file the icon adds nothing. For an incoming row with
  // text 20 high and a file, the bubble bottom is 112, the icon's 94 and the avatar's 52, giving
  // 120.
  return std::max({f.bubble.bottom(), f.avatar.bottom(), f.icon.bottom()}) + kEdge;
}

}  // namespace screens::rowgeometry
