#pragma once
#include <QRect>

#include "screens/messages/text/BoardGrid.h"
#include "ui/View.h"

namespace screens {

// A keyboard layout's slot as a widget frame.
inline QRect frameOf(const GridRect& r) { return ui::makeRect(r.x, r.y, r.width, r.height); }

}  // namespace screens
