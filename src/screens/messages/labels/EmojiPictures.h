#pragma once
#include <QFont>
#include <QImage>
#include <QString>

namespace screens {

// A colour emoji drawn once from the font's fallback and kept: laid out as
// a picture, an emoji costs the text layout nothing, where Qt would decode
// the colour font's bitmap again for every text it shapes. The picture is
// cropped to the drawn pixels, at twice the font's size for sharp scaling.
// The pictures kept take at most kEmojiPictureBytes (the least recently
// drawn go first). GUI thread only.
inline constexpr qsizetype kEmojiPictureBytes = 8 * 1024 * 1024;
QImage emojiPicture(const QString& cluster, const QFont& font);
// The bytes the kept pictures take, and forgetting them.
qsizetype emojiPictureBytes();
void clearEmojiPictures();

}  // namespace screens
