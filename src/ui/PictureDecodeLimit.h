#pragma once
#include <QtGlobal>

namespace ui {

// Qt's picture readers refuse a bitmap past one allocation limit, and that
// limit is the whole process's: QImageReader::setAllocationLimit is static,
// so a limit set for one decode holds for every reader on every thread at
// once. It is set once, at the program's start, before any decode thread
// runs, to what the largest decode the program plans needs: a photo the
// person picked to send, decoded whole at 4 bytes a pixel. Every decode is
// bounded before it begins by the program's own checks of the picture's
// header (ReceivedPictures); this limit is only the guard behind them.
inline constexpr int kDecodeLimitMegabytes = 512;
inline constexpr qint64 kDecodeLimitBytes = qint64(kDecodeLimitMegabytes) * 1024 * 1024;
// The most pixels a picture decoded whole may have, at 4 bytes each: 134
// million (the photo of a 100-megapixel camera has up to 102 million).
inline constexpr qint64 kMostWholePixels = kDecodeLimitBytes / 4;

// Sets Qt's limit to kDecodeLimitMegabytes: once, right after the
// application object is made (the program's main and the test mains).
void setPictureDecodeLimit();

}  // namespace ui
