#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "screens/files/PreviewItem.h"

namespace ui {
class Screen;
}

namespace screens {

// The platform's document preview: shows one file from a screen. Texts and
// pictures open in the program's preview screen, pushed on the screen's
// navigation stack; other files go to the desktop's default application for
// their type once the person agrees, except programs, scripts, launchers
// and web pages, which never do. Tests install a recording preview in its
// place.
class FilePreview {
 public:
  virtual ~FilePreview() = default;
  virtual void preview(ui::Screen& from, const BasicPreviewItem& item) = 0;

  // The preview the screens use: the one installed, else the desktop's.
  static FilePreview& current();
  // Installs a preview (nullptr: the desktop's again); the caller keeps it alive.
  static void install(FilePreview* preview);
  // Opens files that the program does not show itself, and folders (the
  // desktop's opener unless replaced).
  static void setDesktopOpener(std::function<void(const BasicPreviewItem&)> opener);
};

// Shows text files and pictures in the program. Any other file is named
// with its type (read from its content) in a confirmation, and handed to the
// desktop opener only when the person chooses "Open"; a file that could run
// something is never handed over: the confirmation offers to show it in its
// folder instead.
class DesktopFilePreview : public FilePreview {
 public:
  void preview(ui::Screen& from, const BasicPreviewItem& item) override;
};

// Shows a downloaded file from a screen through the current preview. With
// `convertIntoFolder` (a ".txt" name) the file's text is converted first,
// its beginning only and off the main thread, into that folder as "_" +
// `storedName`, and the preview shows the copy; a file that cannot be
// converted shows as it is.
void previewDownloadedFile(ui::Screen& from, const std::filesystem::path& file, const QString& title,
                           const std::optional<std::filesystem::path>& convertIntoFolder = std::nullopt,
                           const std::string& storedName = {});

}  // namespace screens
