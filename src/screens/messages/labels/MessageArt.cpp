#include "screens/messages/labels/MessageArt.h"

// Outside any namespace, as Qt's resource initialiser requires.
static void initFaceArtResource() { Q_INIT_RESOURCE(face_art); }

namespace screens {

void initMessageArt() {
  static const bool done = [] {
    initFaceArtResource();
    return true;
  }();
  (void)done;
}

ui::Image messageImage(const QString& name) {
  initMessageArt();
  return ui::Image::named(name);
}

}  // namespace screens
