#pragma once
#include <QPointer>
#include <QString>
#include <QStringList>
#include <vector>

#include "screens/messages/boards/EmojiViewLayer.h"
#include "screens/messages/text/BoardGrid.h"
#include "ui/ScrollView.h"

namespace ui {
class Button;
}

namespace screens {

class EmojiBoard;
class EmojiView;

// What the emoji board tells its delegate (both optional).
class EmojiViewDelegate {
 public:
  virtual ~EmojiViewDelegate() = default;
  virtual void didTouchEmojiView(EmojiBoard& /*board*/, const QString& /*emoji*/) {}
  virtual void didTouchEmojiViewDeleted(EmojiBoard& /*board*/) {}
};

// The paged grid of emoji glyphs: 8 columns and `rows` rows a page, a
// delete key in the last cell of every page. A touch held for 0.1 s is a
// press: the board stops scrolling and a magnifier follows the finger; a
// touch that moves sooner scrolls. Lifting the finger reports the glyph
// under it (a scroll reports nothing).
class EmojiBoard : public ui::ScrollView {
  Q_OBJECT
 public:
  static constexpr double kPressDelay = 0.1;

  EmojiBoard(const QRect& frame, int rows, QWidget* parent = nullptr);
  ~EmojiBoard() override;

  int mRow() const { return grid_.rows; }
  const QStringList& mEmojis() const { return emojis_; }
  int mTouchedIndex() const { return touchedIndex_; }
  bool mIsScroll() const { return isScroll_; }
  EmojiViewDelegate* mEmojiDelegate = nullptr;
  EmojiViewLayer* mEmojiLayer() const { return magnifier_; }
  bool isMagnifierShown() const;
  const EmojiGrid& grid() const { return grid_; }
  const std::vector<EmojiView*>& emojiViews() const { return views_; }
  const std::vector<ui::Button*>& deleteButtons() const { return deleteButtons_; }

  // The glyph index under a point of the board's visible bounds, or -1.
  int _indexWithEvent(const QPointF& visiblePoint) const;
  void _updateWithIndex(int index);
  void _timerOver();
  void _deleteButtonPressed();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void touchCancelled() override;

 private:
  void _loadEmojis();
  void hideMagnifier();
  void cancelTimer();
  bool isGlyph(int index) const { return index >= 0 && index < emojis_.size(); }

  EmojiGrid grid_;
  QStringList emojis_;
  int touchedIndex_ = -1;
  bool isScroll_ = false;
  quint64 timer_ = 0;
  QPointer<EmojiViewLayer> magnifier_;
  std::vector<EmojiView*> views_;
  std::vector<ui::Button*> deleteButtons_;
};

}  // namespace screens
