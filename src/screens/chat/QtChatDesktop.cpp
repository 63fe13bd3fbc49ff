#include "screens/chat/QtChatDesktop.h"

#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QUrl>

#include "ui/LinkOpener.h"

namespace screens {

// Through the kit's opener, the one way links leave the program.
bool QtChatDesktop::openUrl(const std::string& url) {
  return ui::openLink(QUrl(QString::fromStdString(url), QUrl::StrictMode));
}

void QtChatDesktop::copyText(const std::string& text) {
  if (auto* clipboard = QGuiApplication::clipboard()) clipboard->setText(QString::fromStdString(text));
}

std::string QtChatDesktop::clipboardText() const {
  auto* clipboard = QGuiApplication::clipboard();
  return clipboard ? clipboard->text().toStdString() : std::string();
}

std::optional<std::filesystem::path> QtChatDesktop::pickPictureFile() {
  const QString file = QFileDialog::getOpenFileName(
      nullptr, QString(), QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
      "Pictures (*.jpg *.jpeg *.png *.bmp *.gif *.webp)");
  if (file.isEmpty()) return std::nullopt;
  return std::filesystem::path(file.toStdString());
}

}  // namespace screens
