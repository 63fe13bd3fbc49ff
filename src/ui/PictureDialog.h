#pragma once
#include <QFileDialog>
#include <QPointer>
#include <functional>

#include "ui/WindowOverlay.h"

namespace ui {

// The desktop's file dialog for choosing one picture ("PictureDialog"),
// over the window of the screen that asked. It runs no loop of its own: it
// is opened with open() and answers by its signals, once, and only while
// the screen that asked lives: the chosen file on Open, an empty text on
// Cancel. The asker's end, or the window's closing of its overlays (the
// account's end), takes it away unanswered.
class PictureDialog : public QFileDialog, public WindowOverlay {
  Q_OBJECT
 public:
  using Answer = std::function<void(const QString& file)>;
  // Shows the dialog in `folder` (with an empty name) for `asker`.
  static PictureDialog* ask(QWidget& asker, const QString& folder, Answer answer);

  // WindowOverlay: away without an answer.
  void closeOverlay() override;

 private:
  PictureDialog(QWidget* window, const QString& folder);
  void finishedWith(int result);

  QPointer<QWidget> asker_;
  Answer answer_;
  bool closed_ = false;
};

}  // namespace ui
