/*
 * Pure geometry for the face, sticker and emoji keyboards, computed from indexes and sizes without
 * any views. Face and emoji pages hold one slot fewer than their grid and keep the last cell for
 * delete. indexAt reverses cellFrame to turn a touch into a glyph index.
 */
#include "screens/messages/text/BoardGrid.h"

#include <algorithm>
#include <cmath>

#include "screens/messages/text/FaceMaps.h"

namespace screens {

namespace faceboard {

// The count is clamped to 0..kMaxFaces, so a negative count gives 0.
int shownFaces(int entries) { return std::clamp(entries, 0, kMaxFaces); }

// Example: 93 faces give (93 + 30) / 31 = 3 pages; 0 faces still give 1.
int pageCount(int faces) { return std::max(1, (std::max(0, faces) + kFacesPerPage - 1) / kFacesPerPage); }

GridRect slotFrame(int face, double pageWidth) {
  const int page = face / kFacesPerPage, slot = face % kFacesPerPage;
  const int column = slot % kColumns, row = slot / kColumns;
  const double cell = pageWidth / kColumns;
  // Slots go from 0 to 30, so slot 31 is never given to a face. Every slot is inset by 3 on both x
  // and y.
  return {page * pageWidth + column * cell + 3, row * kRowHeight + 3, cell, kRowHeight};
}

GridRect deleteFrame(int page, double pageWidth) {
  const double cell = pageWidth / kColumns;
  return {page * pageWidth + 7 * cell - 2, 126, cell + 10, kRowHeight};
}

}  // namespace faceboard

namespace stickerboard {

// Unlike the face board, 0 stickers give 0 pages; 9 stickers give 2.
int pageCount(int stickers) { return stickers / kPerPage + (stickers % kPerPage != 0 ? 1 : 0); }

GridRect keyOrigin(int sticker, double width, double height) {
  const int page = sticker / kPerPage, row = (sticker % kPerPage) / 4, column = sticker % 4;
  return {column * width / 4 + page * width, row * height / 2, 0, 0};
}

}  // namespace stickerboard

int EmojiGrid::pageCount(int glyphs) const { return (std::max(0, glyphs) + perPage() - 1) / perPage(); }

GridRect EmojiGrid::cellFrame(int glyph) const {
  const int page = glyph / perPage(), slot = glyph % perPage();
  const int column = slot % 8, row = slot / 8;
  return {page * width + column * width / 8, row * height / rows, width / 8, height / rows};
}

GridRect EmojiGrid::deleteFrame(int page) const {
  // The last column of the page's bottom row, raised by 8.
  return {width * (page + 1) - width / 8, height - height / rows - 8, width / 8, height / rows};
}

int EmojiGrid::indexAt(double visibleX, double y, double contentX) const {
  const int column = static_cast<int>(std::floor(visibleX / (width / 8)));
  const int row = static_cast<int>(std::floor(y / (height / rows)));
  const int page = static_cast<int>(std::floor(contentX / width));
  if (column < 0 || column > 7 || row < 0 || row >= rows || page < 0) return -1;
  // The delete cell returns -1, not an index.
  if (column == 7 && row == rows - 1) return -1;
  // Example with the defaults: visibleX 45 gives column 1, y 70 gives row 1 (rows are 65.3 high),
  // and contentX 350 gives page 1. The index is 1 + 8 + 23 = 32.
  return column + 8 * row + page * perPage();
}

GridRect EmojiGrid::magnifierFrame(int glyph) const {
  const GridRect cell = cellFrame(glyph);
  const int row = (glyph % perPage()) / 8;
  // The bottom edge is (row + 1) × cell height − 117 + 111, which is 6 above the cell's bottom.
  // The x is centred for a 45-wide glyph, then moved 18 left.
  return {cell.x + (width / 8 - 45) / 2 - 18, (row + 1) * height / rows - 117, 82, 111};
}

}  // namespace screens
