#pragma once
#include <QObject>
#include <QPointer>

class QWidget;

namespace ui {

// Stands in for the phone's on-screen keyboard: it is up while a text entry
// (a line or text editor) has the focus. It comes up when the focus moves
// into a text entry from elsewhere and goes when the focus leaves the text
// entries; moving from one text entry to another keeps it up. Screens that
// make room for the keyboard follow its two signals, connected while they
// are on screen. One per application, made on first use.
class Keyboard : public QObject {
  Q_OBJECT
 public:
  static Keyboard* shared();
  bool isShown() const { return shown_; }
  // Whether the widget takes typed text.
  static bool isTextEntry(const QWidget* widget);

 signals:
  void willShow();
  void willHide();

 private:
  explicit Keyboard(QObject* parent);
  void focusChanged(QWidget* now);

  bool shown_ = false;
};

}  // namespace ui
