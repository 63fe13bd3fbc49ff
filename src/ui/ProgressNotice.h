#pragma once
#include <QPointer>
#include <QString>

#include "ui/View.h"
#include "ui/WindowOverlay.h"

namespace ui {

// A progress notice over a screen or the window (one at a time): a dark box
// in the middle with a spinner and a text, or a tick or a cross with a text
// that goes by itself after a delay. A blocking notice keeps touches from
// reaching what is under it; a non-blocking one lets them through. An error
// blocks nothing: the person's next click in the window sends it away and
// goes on to what it was aimed at. Each text shown is announced to
// assistive technology.
class ProgressNotice : public View, public WindowOverlay {
  Q_OBJECT
 public:
  enum class Kind { Progress, Success, Error };

  // Shows the notice (replacing the one shown) over `host`: a screen, or the
  // key window when null.
  static ProgressNotice* show(const QString& status, bool blocksTouches = true, QWidget* host = nullptr);
  // Turns the notice into a success or error, or shows one; it goes after
  // `seconds` (on the kit's clock). An error stays at least kErrorSeconds,
  // or until the next click: an error gone before it can be read is an error
  // not reported.
  static ProgressNotice* showSuccess(const QString& status, double seconds, QWidget* host = nullptr);
  static ProgressNotice* showError(const QString& status, double seconds, QWidget* host = nullptr);
  static constexpr double kErrorSeconds = 3.0;
  // Takes the notice away at once.
  static void dismiss();
  // The notice shown now, or nullptr.
  static ProgressNotice* current();

  // WindowOverlay: taken away at once.
  void closeOverlay() override;

  QString status() const { return status_; }
  Kind kind() const { return kind_; }
  bool blocksTouches() const { return blocks_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  explicit ProgressNotice(QWidget* host);
  ~ProgressNotice() override;
  static ProgressNotice* place(QWidget* host);
  static ProgressNotice* finishWith(Kind kind, const QString& status, double seconds, QWidget* host);
  void setContent(Kind kind, const QString& status, bool blocks);
  QRectF boxRect() const;

  QString status_;
  Kind kind_ = Kind::Progress;
  bool blocks_ = true;
  int spinTimer_ = 0;
  int spinStep_ = 0;
  quint64 dismissTimer_ = 0;
  bool announced_ = false;
  bool watchingClicks_ = false;
};

}  // namespace ui
