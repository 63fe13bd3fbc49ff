#pragma once

namespace screens {

// The layouts of the face, sticker and emoji keyboards, in points.

struct GridRect {
  double x = 0, y = 0, width = 0, height = 0;
  bool operator==(const GridRect&) const = default;
};

// The face keyboard: pages of 4 rows of 8 slots, 40 points high; slots 0 to
// 30 hold faces, slot 31 (row 3, column 7) the delete key.
namespace faceboard {
inline constexpr int kFacesPerPage = 31;
inline constexpr int kColumns = 8;
inline constexpr double kRowHeight = 40;
inline constexpr double kHeight = 184;
// The faces shown for a face map of `entries` (at most 93).
int shownFaces(int entries);
// Pages for that many faces, at least one.
int pageCount(int faces);
// Face k's slot view in the scroll content, on a page `pageWidth` wide.
GridRect slotFrame(int face, double pageWidth);
// The view holding page p's delete key.
GridRect deleteFrame(int page, double pageWidth);
}  // namespace faceboard

// The sticker keyboard: pages of 2 rows of 4 stickers.
namespace stickerboard {
inline constexpr int kPerPage = 8;
int pageCount(int stickers);
// The top left of sticker i's key in a scroll view `width` by `height`.
GridRect keyOrigin(int sticker, double width, double height);
}  // namespace stickerboard

// The emoji board: pages `width` wide of 8 columns and `rows` rows; the cell
// in column 7 of the last row of every page is the delete key.
struct EmojiGrid {
  double width = 320;
  double height = 196;
  int rows = 3;

  int perPage() const { return 8 * rows - 1; }
  int pageCount(int glyphs) const;
  GridRect cellFrame(int glyph) const;
  GridRect deleteFrame(int page) const;
  // The glyph index under a touch: the column from its x inside the board's
  // visible bounds, the row from its y, the page from its x in the content;
  // -1 on the delete cell or outside the grid (the index may pass the last
  // glyph: callers check).
  int indexAt(double visibleX, double y, double contentX) const;
  // The magnifier over glyph k: its lower edge 6 points above the cell's.
  GridRect magnifierFrame(int glyph) const;
};

}  // namespace screens
