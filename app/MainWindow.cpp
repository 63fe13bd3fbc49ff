#include "app/MainWindow.h"

namespace app {

MainWindow::MainWindow(QWidget* parent) : QWidget(parent) {
  setWindowTitle("KorvexIM");
  setFixedSize(kWidth, kHeight);
  setAttribute(Qt::WA_DeleteOnClose, false);
}

}  // namespace app
