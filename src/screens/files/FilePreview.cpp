/*
 * Decides how a file is shown from a screen. current() returns the preview set by install(), or a
 * static DesktopFilePreview when none is set. The desktop preview pushes the in-program preview
 * screen for a made text or a file classed InProgram. Other files go to the replaceable desktop
 * opener only after a confirmation, and a file classed Never only has its folder offered.
 * previewDownloadedFile can first convert a text in the background and show the copy, falling back
 * to the original file.
 */
#include "screens/files/FilePreview.h"

#include <QDesktopServices>
#include <QFileInfo>

#include "core/UserTexts.h"
#include "platform/LocalizedStrings.h"
#include "screens/files/FilePreviewViewController.h"
#include "screens/files/ReceivedFileKind.h"
#include "screens/files/TextPreviewConversion.h"
#include "screens/looks/LocalizedText.h"
#include "ui/AlertView.h"
#include "ui/Delays.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

namespace screens {

namespace {

namespace texts = core::texts;

// The preview set by install(); while null, current() returns the static desktop preview.
FilePreview* installed = nullptr;

void openWithDesktop(const BasicPreviewItem& item) { QDesktopServices::openUrl(item.previewItemURL); }

// A function-local static, set up on first use; the confirmation callbacks look it up only when
// the person accepts, so an opener set after an alert is shown is the one that runs.
std::function<void(const BasicPreviewItem&)>& desktopOpener() {
  static std::function<void(const BasicPreviewItem&)> opener = openWithDesktop;
  return opener;
}

// Asks before anything leaves the program; `onAccept` runs on the second button.
void confirm(ui::Screen& from, const QString& message, const char* acceptTitle, std::function<void()> onAccept) {
  auto* alert = new ui::AlertView(localizedText(texts::kOpenReceivedFileTitle), message, nullptr,
                                  localizedText(texts::kCancle), {localizedText(acceptTitle)});
  alert->onClicked = [onAccept = std::move(onAccept)](ui::AlertView& shown, int index) {
    // Only the first other button (the accept title) runs onAccept; Cancel and any other index do
    // nothing.
    if (index == shown.firstOtherButtonIndex()) onAccept();
  };
  // A file of an ended session is not handed to the desktop.
  alert->setOwner(&from);
  alert->show(from.window());
}

}  // namespace

FilePreview& FilePreview::current() {
  static DesktopFilePreview desktop;
  return installed ? *installed : desktop;
}

void FilePreview::install(FilePreview* preview) { installed = preview; }

void FilePreview::setDesktopOpener(std::function<void(const BasicPreviewItem&)> opener) {
  // An empty function puts openWithDesktop back, so the opener called on accept is never empty.
  desktopOpener() = opener ? std::move(opener) : openWithDesktop;
}

void DesktopFilePreview::preview(ui::Screen& from, const BasicPreviewItem& item) {
  // A made text has no file, so it skips the URL and kind checks. With no navigation controller
  // nothing is shown.
  if (item.text) {
    if (ui::NavigationController* navigation = from.navigationController()) {
      auto* screen = new FilePreviewViewController(item);
      screen->setHidesBottomBarWhenPushed(true);
      navigation->pushViewController(screen, true);
    }
    return;
  }
  // A URL that is not a local file is ignored without any notice.
  if (!item.previewItemURL.isLocalFile()) return;
  const QString path = item.previewItemURL.toLocalFile();
  const ReceivedFileKind kind = ReceivedFileKind::of(path);
  // With an empty title the file name names it in the question, e.g. "/tmp/a/report.pdf" gives
  // "report.pdf".
  const QString name = item.previewItemTitle.isEmpty() ? QFileInfo(path).fileName() : item.previewItemTitle;
  switch (kind.handling) {
    case ReceivedFileKind::Handling::InProgram:
      if (ui::NavigationController* navigation = from.navigationController()) {
        auto* screen = new FilePreviewViewController(item);
        screen->setHidesBottomBarWhenPushed(true);
        navigation->pushViewController(screen, true);
      }
      return;
    case ReceivedFileKind::Handling::AfterConfirmation:
      confirm(from, localizedText(texts::kOpenWithDesktopQuestion).arg(name, kind.typeName), texts::kOpen,
              [item] { desktopOpener()(item); });
      return;
    case ReceivedFileKind::Handling::Never: {
      // The item handed over is the file's folder, e.g. "/tmp/a" for "/tmp/a/run.sh", keeping the
      // title, so the opener never gets the file itself.
      const BasicPreviewItem folder{QUrl::fromLocalFile(QFileInfo(path).absolutePath()), name};
      confirm(from, localizedText(texts::kNeverOpenedShowFolderQuestion).arg(name, kind.typeName),
              texts::kShowInFolder, [folder] { desktopOpener()(folder); });
      return;
    }
  }
}

void previewDownloadedFile(ui::Screen& from, const std::filesystem::path& file, const QString& title,
                           const std::optional<std::filesystem::path>& convertIntoFolder, const std::string& storedName) {
  auto show = [&from, title](const std::filesystem::path& shown, bool beginningOnly) {
    BasicPreviewItem item{QUrl::fromLocalFile(QString::fromStdString(shown.string())), title, beginningOnly};
    FilePreview::current().preview(from, item);
  };
  if (!convertIntoFolder) {
    show(file, false);
    return;
  }
  // The background step writes this shared optional and the main-thread completion reads it later.
  // File, folder and stored name are captured by value, so neither step refers to the caller's
  // arguments.
  auto converted = std::make_shared<std::optional<ConvertedText>>();
  ui::inBackground(
      &from, [converted, file, folder = *convertIntoFolder, storedName] {
        *converted = convertTextForPreview(file, folder, storedName);
      },
      [converted, file, show] {
        // With no converted copy, the original file shows with beginningOnly false.
        if (*converted)
          show((*converted)->copy, (*converted)->beginningOnly);
        else
          show(file, false);
      });
}

}  // namespace screens
