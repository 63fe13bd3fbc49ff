/*
 * Opens a dialog for choosing one picture over the asker's window and gives at most one answer.
 * finishedWith and closeOverlay each set closed_, so whichever runs first wins and the other does
 * nothing.
 */
#include "ui/PictureDialog.h"

#include "ui/ImagePicker.h"

namespace ui {

PictureDialog::PictureDialog(QWidget* window, const QString& folder)
    : QFileDialog(window, QString(), folder, ImagePicker::pictureFilter()) {
  setObjectName("PictureDialog");
  setFileMode(QFileDialog::ExistingFile);
  setAcceptMode(QFileDialog::AcceptOpen);
  // Clears the name field, so the dialog opens on the folder alone.
  selectFile(QString());
}

PictureDialog* PictureDialog::ask(QWidget& asker, const QString& folder, Answer answer) {
  // A child of the asker's window: the window's closing of its overlays reaches it.
  auto* dialog = new PictureDialog(asker.window(), folder);
  dialog->asker_ = &asker;
  dialog->answer_ = std::move(answer);
  // If the asker is destroyed, the dialog closes without an answer.
  connect(&asker, &QObject::destroyed, dialog, &PictureDialog::closeOverlay);
  connect(dialog, &QDialog::finished, dialog, &PictureDialog::finishedWith);
  dialog->open();
  return dialog;
}

void PictureDialog::finishedWith(int result) {
  if (closed_) return;
  closed_ = true;
  Answer answer = std::move(answer_);
  answer_ = nullptr;
  QString file;
  if (result == QDialog::Accepted && !selectedFiles().isEmpty()) file = selectedFiles().front();
  // The deferred deletion keeps the dialog alive while the answer runs. The answer is moved out
  // first so it is called at most once, and only while asker_ still points at a live widget.
  deleteLater();
  if (answer && asker_) answer(file);
}

void PictureDialog::closeOverlay() {
  if (closed_) return;
  closed_ = true;
  answer_ = nullptr;
  hide();
  deleteLater();
}

}  // namespace ui
