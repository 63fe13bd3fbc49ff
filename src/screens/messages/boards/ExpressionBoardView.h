// The face, sticker and emoji boards that open under the chat's input bar.
#pragma once
#include <QString>

#include "screens/messages/boards/AnimatedGifBoard.h"
#include "screens/messages/boards/EmojiBoard.h"
#include "screens/messages/boards/FaceBoard.h"
#include "ui/CustomSegmentedControl.h"
#include "ui/View.h"

namespace ui {
class Button;
}

namespace screens {

class EmojiBoardView;

// What the expression board tells its host, the input toolbar (all
// optional; a method the host leaves alone is a tap with no effect).
class ExpressionBoardDelegate {
 public:
  virtual ~ExpressionBoardDelegate() = default;
  virtual void didSelectFace(int /*faceNumber*/) {}
  virtual void deleteFace() {}
  virtual void didSelectFaceBoard() {}
  virtual void didSelectAnimatedGif(const QString& /*stickerCode*/) {}
  virtual void didTouchEmojiView(EmojiBoard& /*board*/, const QString& /*emoji*/) {}
  virtual void didTouchEmojiViewDeleted(EmojiBoard& /*board*/) {}
  virtual void sendText() {}
};

// The panel under the chat input in place of the keyboard: the face tab and
// the sticker tab over a 184-point keyboard area, and the send key. It
// changes no text: it reports what was touched. A new board opens on the tab
// any board last showed.
class ExpressionBoardView : public ui::View,
                            public FaceBoardDelegate,
                            public AnimatedGifDelegate,
                            public EmojiViewDelegate,
                            public ui::CustomSegmentedControlDelegate {
  Q_OBJECT
 public:
  static constexpr int kHeight = 216;
  static constexpr int kKeyboardHeight = 184;
  static constexpr int kTabControlTag = 9000;

  // The frame's height is always 216.
  explicit ExpressionBoardView(const QRect& frame, QWidget* parent = nullptr);

  ExpressionBoardDelegate* delegate = nullptr;
  FaceBoard* faceBoard() const { return faceBoard_; }
  AnimatedGifBoard* mAnimatedGifBoard() const { return gifBoard_; }
  // A slot the board leaves empty.
  EmojiBoardView* mEmojiBoardView = nullptr;
  ui::CustomSegmentedControl* tabControl() const { return tabs_; }
  ui::Button* sendButton() const { return send_; }

  // The tab the last board switched to (0 faces, 1 stickers), for the life
  // of the program; tests may set it.
  static int rememberedTab();
  static void setRememberedTab(int tab);

  void _switchToExpression(int tab);
  void _didSelectFaceBoard();

  // CustomSegmentedControlDelegate
  void touchUpInsideSegmentIndex(unsigned index) override;
  // FaceBoardDelegate
  void didSelectFace(int faceNumber) override;
  void deleteFace() override;
  void didSelectFaceBoard() override { _didSelectFaceBoard(); }
  // AnimatedGifDelegate
  void didSelectAnimatedGif(const QString& stickerCode) override;
  // EmojiViewDelegate
  void didTouchEmojiView(EmojiBoard& board, const QString& emoji) override;
  void didTouchEmojiViewDeleted(EmojiBoard& board) override;

 private:
  ui::CustomSegmentedControl* tabs_ = nullptr;
  ui::Button* send_ = nullptr;
  FaceBoard* faceBoard_ = nullptr;
  AnimatedGifBoard* gifBoard_ = nullptr;
};

}  // namespace screens
