/*
 * Applies the process-wide reader allocation limit that every QImageReader shares.
 */
#include "ui/PictureDecodeLimit.h"

#include <QImageReader>

namespace ui {

void setPictureDecodeLimit() { QImageReader::setAllocationLimit(kDecodeLimitMegabytes); }

}  // namespace ui
