#pragma once
#include <QImage>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace ui {

// The platform's image picker on the desktop: the photo library is a file
// dialog for a picture, and editing is a square crop from the middle of it;
// no camera is offered.
class ImagePicker {
 public:
  enum class SourceType { PhotoLibrary = 0, Camera = 1, SavedPhotosAlbum = 2 };
  // The picked picture's original and edited forms; nothing when cancelled.
  struct Picked {
    QImage original;
    QImage edited;
  };
  using Chooser = std::function<QString(QWidget* parent)>;

  static bool isSourceTypeAvailable(SourceType source);
  // Asks the person for a picture from the source (editing allowed) and
  // tells `done` once: nothing when cancelled, null pictures when the
  // chosen file is no picture.
  static void pick(QWidget* parent, SourceType source, std::function<void(std::optional<Picked>)> done);
  // The largest centred square of the picture.
  static QImage squareCentreCrop(const QImage& image);
  // The file dialog's filter of the picture formats, named through the string table.
  static QString pictureFilter();
  // Replaces the file dialog (tests); an empty function restores it.
  static void setChooser(Chooser chooser);
};

}  // namespace ui
