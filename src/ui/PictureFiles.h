#pragma once
#include <QString>
#include <optional>

#include "platform/Files.h"
#include "ui/Image.h"

namespace ui {

// The program's home folder (platform::homeFolder: HOME when set, else the
// user's record), never Qt's, which is the file system's root without HOME.
// Empty when there is none.
QString programHomeFolder();
// Where the home is taken from without HOME: the user's record in the
// system's database (by default), or a test's own. Null restores the default.
void setUserRecordHome(platform::UserRecordHome record);

// The user's Pictures folder, where saved pictures go (the phone's album):
// the desktop's, where its user folders are read from the program's home,
// else "Pictures" in that home; empty without a home.
QString picturesFolder();
// Where a dialog that asks for a picture opens: the Pictures folder when it
// is there, else the home folder (empty: the dialog's own choice).
QString pictureDialogFolder();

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
