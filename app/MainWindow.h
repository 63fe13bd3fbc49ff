#pragma once
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

namespace app {

// The phone-sized window the client lives in: 320 points wide, as the
// screens' frames are written for. A status line stands in for the phone's
// status bar over the screen shown below it.
class MainWindow : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWidth = 320;
  static constexpr int kHeight = 568;
  static constexpr int kStatusBarHeight = 20;
  explicit MainWindow(QWidget* parent = nullptr);

  void setStatusText(const QString& text);
  QString statusText() const { return status_->text(); }
  // Shows `screen` below the status line; the window takes it over and
  // deletes the screen it replaces once the current event has unwound.
  void setScreen(QWidget* screen);
  QWidget* screen() const { return screen_; }

 private:
  QVBoxLayout* layout_;
  QLabel* status_;
  QPointer<QWidget> screen_;
};

}  // namespace app
