#include "screens/chat/QtChatDesktop.h"

#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QUrl>
#include <memory>

#include "ui/ImagePicker.h"
#include "ui/LinkOpener.h"

namespace screens {

// Through the kit's opener, the one way links leave the program.
bool QtChatDesktop::openUrl(const std::string& url) {
  return ui::openLink(QUrl(QString::fromStdString(url), QUrl::StrictMode));
}

bool QtChatDesktop::canOpenUrl(const std::string& url) const {
  return ui::canOpenLink(QUrl(QString::fromStdString(url), QUrl::StrictMode));
}

void QtChatDesktop::copyText(const std::string& text) {
  if (auto* clipboard = QGuiApplication::clipboard()) clipboard->setText(QString::fromStdString(text));
}

std::string QtChatDesktop::clipboardText() const {
  auto* clipboard = QGuiApplication::clipboard();
  return clipboard ? clipboard->text().toStdString() : std::string();
}

QString QtChatDesktop::pictureDialogFolder() {
  // A folder that is not there would end up as a name in the dialog's name field.
  const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  if (!pictures.isEmpty() && QFileInfo(pictures).isDir()) return pictures;
  return QDir::homePath();
}

QFileDialog* QtChatDesktop::makePictureDialog() {
  auto* dialog = new QFileDialog(nullptr, QString(), pictureDialogFolder(), ui::ImagePicker::pictureFilter());
  dialog->setObjectName("PictureDialog");
  dialog->setFileMode(QFileDialog::ExistingFile);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->selectFile(QString());
  return dialog;
}

std::optional<std::filesystem::path> QtChatDesktop::pickPictureFile() {
  std::unique_ptr<QFileDialog> dialog(makePictureDialog());
  if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return std::nullopt;
  const QString file = dialog->selectedFiles().front();
  if (file.isEmpty()) return std::nullopt;
  return std::filesystem::path(file.toStdString());
}

}  // namespace screens
