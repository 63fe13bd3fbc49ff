#pragma once
#include <functional>

#include "screens/files/PreviewItem.h"

namespace ui {
class Screen;
}

namespace screens {

// The platform's document preview: shows one file from a screen. Texts and
// pictures open in the program's preview screen, pushed on the screen's
// navigation stack; other files go to the desktop's default application for
// their type. Tests install a recording preview in its place.
class FilePreview {
 public:
  virtual ~FilePreview() = default;
  virtual void preview(ui::Screen& from, const BasicPreviewItem& item) = 0;

  // The preview the screens use: the one installed, else the desktop's.
  static FilePreview& current();
  // Installs a preview (nullptr: the desktop's again); the caller keeps it alive.
  static void install(FilePreview* preview);
  // Opens files that the program does not show itself (the desktop's opener unless replaced).
  static void setDesktopOpener(std::function<void(const BasicPreviewItem&)> opener);
};

// Shows text files and pictures in the program and hands any other file to
// the desktop opener.
class DesktopFilePreview : public FilePreview {
 public:
  void preview(ui::Screen& from, const BasicPreviewItem& item) override;
  // Whether the program shows the file itself: a picture Qt can read, or text.
  static bool showsInProgram(const BasicPreviewItem& item);
};

}  // namespace screens
