/*
 * Carries the chat screen's desktop services over to Qt. Links go through the kit's opener as
 * strictly parsed URLs, text goes to and from the application clipboard, and picture picking goes
 * through the kit's dialog, which hands on only a file that was chosen.
 */
#include "screens/chat/QtChatDesktop.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QUrl>

#include "ui/LinkOpener.h"
#include "ui/PictureDialog.h"
#include "ui/PictureFiles.h"

namespace screens {

// Through the kit's opener, the one way links leave the program.
bool QtChatDesktop::openUrl(const std::string& url) {
  // Strict parsing is used here and in canOpenUrl, so both read the same text as the same URL.
  return ui::openLink(QUrl(QString::fromStdString(url), QUrl::StrictMode));
}

bool QtChatDesktop::canOpenUrl(const std::string& url) const {
  return ui::canOpenLink(QUrl(QString::fromStdString(url), QUrl::StrictMode));
}

void QtChatDesktop::copyText(const std::string& text) {
  // With no clipboard, copying does nothing.
  if (auto* clipboard = QGuiApplication::clipboard()) clipboard->setText(QString::fromStdString(text));
}

std::string QtChatDesktop::clipboardText() const {
  auto* clipboard = QGuiApplication::clipboard();
  // With no clipboard, the text read is empty.
  return clipboard ? clipboard->text().toStdString() : std::string();
}

void QtChatDesktop::pickPictureFile(QWidget& asker, std::function<void(const std::filesystem::path&)> picked) {
  ui::PictureDialog::ask(asker, ui::pictureDialogFolder(), [picked = std::move(picked)](const QString& file) {
    // An empty name means nothing was chosen, so picked is not called; nor is it called when no
    // callback was given.
    if (!file.isEmpty() && picked) picked(std::filesystem::path(file.toStdString()));
  });
}

}  // namespace screens
