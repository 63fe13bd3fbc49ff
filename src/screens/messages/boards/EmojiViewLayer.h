#pragma once
#include <QString>

#include "ui/View.h"

namespace screens {

// The magnifier of the emoji board: the glyph under a held finger, large,
// on its balloon ("emoji_touch.png"), 82 by 111 points. Takes no touches.
class EmojiViewLayer : public ui::View {
  Q_OBJECT
 public:
  static constexpr int kWidth = 82;
  static constexpr int kHeight = 111;

  explicit EmojiViewLayer(QWidget* parent = nullptr);
  const QString& mEmoji() const { return emoji_; }
  void setMEmoji(const QString& emoji);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString emoji_;
};

}  // namespace screens
