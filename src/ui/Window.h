#pragma once
#include <QPointer>

#include "ui/Screen.h"
#include "ui/View.h"

namespace ui {

// The phone-sized window (320 x 568 points) that holds the root screen. The
// top 20 points are the status bar's: the root's bars reach up under it, and
// status notices show there. Alerts, action sheets and notices are laid over
// the root in the window.
class Window : public View {
  Q_OBJECT
 public:
  explicit Window(QWidget* parent = nullptr);
  ~Window() override;

  // The window the kit's notices and alerts go to when none is given: the
  // last one made key (or shown).
  static Window* keyWindow();
  void makeKeyAndVisible();

  Screen* rootViewController() const { return root_; }
  // Takes ownership; the previous root disappears and is deleted later.
  void setRootViewController(Screen* screen);

  bool isStatusBarHidden() const { return statusBarHidden_; }
  void setStatusBarHidden(bool hidden);

  // The screen on top: the root, or the top-most screen presented over it.
  Screen* topScreen() const;

  // Closes at once every overlay laid over the screens (WindowOverlay: the
  // picture viewers, alerts, action sheets, the edit menu, a progress
  // notice), none of them acting: what a session opened never outlives it.
  // The status bar's notice stays.
  void closeOverlays();

 protected:
  void layoutSubviews() override;
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  // Escape with the focus nowhere goes to the navigation on top.
  void keyPressEvent(QKeyEvent* event) override;
  // Tab and Shift+Tab: a table is one stop (TabStops).
  bool focusNextPrevChild(bool next) override;
  // What is laid over the screens (an alert, a sheet, a viewer, a presented
  // screen) coming or going changes what a click lands on (DoubleClicks).
  void childEvent(QChildEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<Screen> root_;
  bool statusBarHidden_ = false;
  bool shown_ = false;
};

}  // namespace ui
