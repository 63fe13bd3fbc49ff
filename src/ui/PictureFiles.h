#pragma once
#include <QString>
#include <optional>

#include "ui/Image.h"

namespace ui {

// The user's Pictures folder, where saved pictures go (the phone's album).
QString picturesFolder();

// Writes the picture, upright, as a PNG named `baseName`.png in `folder`
// (then `baseName`-2.png and on when that is taken); the reason, from the
// string table (or the system's, for a file it refused), when it could not.
// Never replaces a file that is there.
std::optional<QString> writePictureToFolder(const Image& image, const QString& folder, const QString& baseName);

// Copies a picture file (one of the formats received pictures take) as it
// is into `folder`, named `baseName` with its format's extension (then
// `baseName`-2 and on); the reason, as above, when it could not.
std::optional<QString> copyPictureFileToFolder(const QString& file, const QString& folder, const QString& baseName);

}  // namespace ui
