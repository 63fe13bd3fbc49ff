#pragma once
#include <QFont>
#include <QString>

#include "ui/SKInnerShadowLayer.h"
#include "ui/View.h"

namespace ui {

class Label;

// A red rounded badge that sizes itself to a short text (the text's width
// plus 8 by its height, keeping its centre), with an inner shadow. An empty
// text gives it a zero size.
class QZBadge : public View {
  Q_OBJECT
 public:
  explicit QZBadge(const QRect& frame = QRect(), QWidget* parent = nullptr);
  QZBadge(const QString& text, const QFont& font, QWidget* parent = nullptr);
  explicit QZBadge(const QString& text, QWidget* parent = nullptr);

  Label* textLabel() const { return textLabel_; }
  QString text() const { return text_; }
  void setText(const QString& text);
  QFont textFont() const { return textFont_; }
  void setTextFont(const QFont& font);
  // An unread count: the number, and nothing (zero size) for 0 or less, so
  // the badge never shows a negative number.
  void setCount(int count);
  SKInnerShadowLayer& mInnerShadowlayer() { return shadow_; }

  void refreshViewByTextFont(const QString& text, const QFont& font);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Label* textLabel_;
  QString text_;
  QFont textFont_;
  SKInnerShadowLayer shadow_;
};

}  // namespace ui
