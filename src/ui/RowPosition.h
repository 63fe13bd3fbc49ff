#pragma once

namespace ui {

// A row's place in its section, which grouped rows draw their backgrounds by.
enum class RowPosition { Single, Top, Middle, Bottom };

// One row: single; row 0: top; the last row: bottom; any other: middle.
inline RowPosition rowPosition(int row, int rows) {
  if (rows == 1) return RowPosition::Single;
  if (row == 0) return RowPosition::Top;
  if (row + 1 == rows) return RowPosition::Bottom;
  return RowPosition::Middle;
}

}  // namespace ui
