#pragma once
#include <QFont>
#include <QImage>
#include <QString>

namespace screens {

// A colour emoji drawn once from the font's fallback and kept: laid out as
// a picture, an emoji costs the text layout nothing, where Qt would decode
// the colour font's bitmap again for every text it shapes. The picture is
// cropped to the drawn pixels, at twice the font's size for sharp scaling.
// GUI thread only.
const QImage& emojiPicture(const QString& cluster, const QFont& font);

}  // namespace screens
