#pragma once
#include <QString>

#include "ui/Image.h"

namespace screens {

// Makes the faces and stickers drawn at build time reachable through
// ui::Image::named (by "smiley_<n>", by the face image map's names and by
// the stickers' file names). Safe to call often.
void initMessageArt();

// The named picture of the message display, after initMessageArt.
ui::Image messageImage(const QString& name);

}  // namespace screens
