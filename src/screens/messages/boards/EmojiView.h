#pragma once
#include <QString>

#include "ui/View.h"

namespace screens {

// One glyph cell of the emoji board: the glyph in the system font of size
// 17, centred. Takes no touches (the board tracks them).
class EmojiView : public ui::View {
  Q_OBJECT
 public:
  explicit EmojiView(const QString& emoji, QWidget* parent = nullptr);
  const QString& mEmoji() const { return emoji_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString emoji_;
};

}  // namespace screens
