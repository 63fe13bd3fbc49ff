#pragma once
#include <QImage>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace ui {

// The platform's image picker on the desktop: the photo library is a file
// dialog for a picture, and editing is a square crop from the middle of it,
// kEditedSide pixels wide (the phone's edited picture); no camera is
// offered. The picture is decoded off the main thread at the size the edit
// needs (a photo of any camera costs the pixels of that size), within what
// a decode may take.
class ImagePicker {
 public:
  enum class SourceType { PhotoLibrary = 0, Camera = 1, SavedPhotosAlbum = 2 };
  // The side of the edited square: what the big photo shows across the
  // window at twice its point size.
  static constexpr int kEditedSide = 640;
  // The picked picture, its shorter side decoded at kEditedSide (or less,
  // never enlarged), and its edited form; nothing when cancelled. Null
  // pictures when the chosen file is no picture, or one larger than a
  // decode may take (`tooLarge`).
  struct Picked {
    QImage original;
    QImage edited;
    bool tooLarge = false;
  };
  using Chooser = std::function<QString(QWidget* parent)>;

  static bool isSourceTypeAvailable(SourceType source);
  // Asks the person for a picture from the source (editing allowed) over
  // the window of `asker` (the screen that asks), without waiting for the
  // answer (PictureDialog), and tells `done` once: nothing when cancelled or
  // the source is not there, else the picked picture once it is decoded.
  // When the asker goes first, or the account ends, the dialog closes (or
  // the decode is dropped) and `done` hears nothing.
  static void pick(QWidget* asker, SourceType source, std::function<void(std::optional<Picked>)> done);
  // The largest centred square of the picture.
  static QImage squareCentreCrop(const QImage& image);
  // The file dialog's filter of the picture formats, named through the string table.
  static QString pictureFilter();
  // Replaces the file dialog with an answer at once (tests); an empty
  // function restores it.
  static void setChooser(Chooser chooser);
};

}  // namespace ui
