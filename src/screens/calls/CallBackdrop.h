#pragma once
#include <QImage>

namespace screens {

// The peer's avatar as the call views lay it behind everything: blurred
// (radius 20), its colours saturated by 1.8 and darkened by grey 0.11 at
// alpha 0.73. A null image for a null avatar.
QImage darkBlurred(const QImage& avatar);

}  // namespace screens
