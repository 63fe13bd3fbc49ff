#pragma once
#include <QWidget>

namespace app {

// The phone-sized window the client lives in: 320 points wide, as the
// screens' frames are written for.
class MainWindow : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWidth = 320;
  static constexpr int kHeight = 568;
  explicit MainWindow(QWidget* parent = nullptr);
};

}  // namespace app
