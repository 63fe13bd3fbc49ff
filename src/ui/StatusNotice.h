#pragma once
#include <QString>

#include "ui/View.h"

namespace ui {

// A notice in the window's status bar (the connection state): a coloured
// strip across the top 20 points with one line of text.
class StatusNotice : public View {
  Q_OBJECT
 public:
  enum class Style { Default, Success, Warning, Error };

  // Shows the text (replacing the notice shown) in `window` (the key window
  // when null); with `seconds` above 0 it goes by itself after that long.
  static StatusNotice* show(const QString& text, double seconds = 0, Style style = Style::Default,
                            QWidget* window = nullptr);
  static void dismiss();
  static StatusNotice* current();

  QString text() const { return text_; }
  Style style() const { return style_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  explicit StatusNotice(QWidget* window);

  QString text_;
  Style style_ = Style::Default;
  quint64 dismissTimer_ = 0;
};

}  // namespace ui
