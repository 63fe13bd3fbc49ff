// The chat's input bar: the text box, the hold-to-talk button, and the face and attachment boards under it.
#pragma once
#include <QPointer>
#include <memory>
#include <vector>

#include "data/RecoderDelegate.h"
#include "screens/chatinput/ChatFaceInput.h"
#include "screens/chatinput/ChatInputArea.h"
#include "screens/chatinput/ChatToolBar.h"
#include "screens/chatinput/ChatToolViewModel.h"
#include "screens/messages/boards/ExpressionBoardView.h"

namespace data {
class MultimediaManager;
}

namespace platform {
class PhoneCallCenter;
}

namespace ui {
class Button;
class Label;
class PanGestureRecognizer;
}  // namespace ui

namespace screens {

class RecoderControl;

// The chat screen's input area: the 45-point growing bar (voice/text
// switch, text input, attachment and faces buttons) over the expression
// board and the attachment board. In voice mode a hold-to-talk button
// replaces the text input: pressing it records through the multimedia
// manager under the recording overlay; letting go in the bottom quarter of
// the window sends the clip, letting go above it cancels. The area reports
// the height that must show to its owner, which slides it; its decisions
// live in ChatToolViewModel.
class DetailChatToolView : public ChatInputArea,
                           private ChatToolBarDelegate,
                           private ExpressionBoardDelegate,
                           private data::RecoderDelegate,
                           private ChatToolViewHost {
  Q_OBJECT
 public:
  static constexpr int kItemCount = 6;
  static constexpr int kCallItems[] = {3, 4};

  // Keeps x, y and width; the height is the area's own.
  explicit DetailChatToolView(const QRect& frame, QWidget* parent = nullptr);
  ~DetailChatToolView() override;

  // Which bar buttons are made (set before reloadToolView).
  bool shouldShowSoundButton = true;
  bool shouldShowEmojiBoardButton = true;
  bool shouldShowAttachmentButton = true;
  bool shouldShowSendButton = false;
  void setAutoShowCancelView(bool shows) { model_.autoShowCancelView = shows; }
  QString placeHolder() const { return placeHolder_; }
  void setPlaceHolder(const QString& text);

  // ChatInputArea
  void reloadToolView() override;
  void resignInput() override;
  void setCallItemsEnabled(bool enabled) override;
  bool closeOpenBoard() override;
  bool holdsText() const override;

  void setupToolBarInputType(ChatToolViewModel::Mode mode);
  // Sends the typed text when there is any (the expression board's send key).
  void sendText() override;
  bool isRecordingSound() const override;

  const ChatToolViewModel& model() const { return model_; }
  ChatToolBar* toolBar() const { return toolBar_; }
  ui::GrowingTextView* inputTextView() const { return toolBar_ ? toolBar_->inputTextView() : nullptr; }
  bool callItemsEnabled() const { return callItemsEnabled_; }
  // The attachment board's indexes a person can choose now.
  std::vector<int> offeredItems() const;
  ui::Button* recordButton() const { return recordButton_; }
  ui::Button* textSoundButton() const { return mTextSoundButton_; }
  ui::Button* expressionButton() const { return mExpressionButton_; }
  ui::Button* attachmentButton() const { return mAttachmentButton_; }
  ui::Button* sendButton() const { return mSendButton_; }
  ExpressionBoardView* expressionBoard() const { return mExpressionBoardView_; }
  ui::View* attachmentBoard() const { return mAttachmentBoardView_; }
  // The attachment board's buttons and captions by index.
  const std::vector<ui::Button*>& attachmentItems() const { return items_; }
  const std::vector<ui::Label*>& attachmentCaptions() const { return captions_; }
  // The cover of the owner's view while the input is open (made once): it
  // lets the wheel and clicks through, and a click under it closes the input.
  ui::View* cancelView() const { return mCancelView_; }
  RecoderControl* recoderControl() const { return recoderControl_.get(); }
  ui::PanGestureRecognizer* panGestureRecognizer() const { return mPanGestureRecognizer_; }

 protected:
  void layoutSubviews() override;
  // While the cover shows: a click on the chat outside the area closes the input.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void _loadToolBar();
  void _loadSoundButton();
  void _loadAttachmentBoardView();
  void _loadExpressionBoardView();
  void _attachmentItemPressed(int index);
  void _gesturePan();
  // Draws the widgets from the model's state.
  void syncFromModel();
  data::MultimediaManager* media() const;

  // ChatToolBarDelegate
  void chatToolBarWillChangeDeltaHeight(ChatToolBar&, double delta) override;
  void chatToolBarDidBeginEditing(ChatToolBar&) override;
  void chatToolBarDidEndEditing(ChatToolBar&) override;
  void chatToolBarDidSendText(ChatToolBar&, const std::string& text) override;
  void keyboardChangeWithHeight(double height, double duration, bool hidden) override;
  bool chatToolBarEditingShouldChangeTextInRange(ChatToolBar&, int location, int length,
                                                 const QString& replacement) override;
  // ExpressionBoardDelegate
  void didSelectFace(int faceNumber) override;
  void deleteFace() override;
  // RecoderDelegate
  void recordSoundProgress(int seconds, float power) override;
  void recordDurationShort() override;
  void recordDurationLong() override;
  void recordCancel() override;
  void recordFail() override;
  void recordSuccessWithFileName(const std::string& fileName, const std::string& guid, double duration) override;
  // ChatToolViewHost
  void showHeightWillChange(double height, double duration) override;
  void endEditing() override;
  void beginEditing() override;
  void forbidOtherOperation() override;
  void restoredOherOperation() override;
  void startRecord() override;
  void stopRecord(bool send) override;
  void showRecordOverlay() override;
  void showRecordTip(bool outside) override;
  void showRecordWarning(const char* textKey) override;
  void hideRecordOverlay() override;
  void recordProgress(int seconds, float power) override;
  void sendSound(const std::string& fileName, const std::string& guid) override;

  ChatToolViewModel model_;
  ChatFaceInput faces_;
  QString placeHolder_;
  bool callItemsEnabled_ = true;
  ChatToolBar* toolBar_ = nullptr;
  ui::Button* recordButton_ = nullptr;
  ui::Button* mTextSoundButton_ = nullptr;
  ui::Button* mExpressionButton_ = nullptr;
  ui::Button* mAttachmentButton_ = nullptr;
  ui::Button* mSendButton_ = nullptr;
  ExpressionBoardView* mExpressionBoardView_ = nullptr;
  ui::View* mAttachmentBoardView_ = nullptr;
  std::vector<ui::Button*> items_;
  std::vector<ui::Label*> captions_;
  QPointer<ui::View> mCancelView_;
  // What the area showed when last drawn (mode, the boards, the cover): a
  // change moves what a click on the area lands on.
  unsigned shownParts_ = 0;
  bool watchingClicks_ = false;
  ui::PanGestureRecognizer* mPanGestureRecognizer_ = nullptr;
  std::unique_ptr<RecoderControl> recoderControl_;
  std::unique_ptr<platform::PhoneCallCenter> callCenter_;
};

}  // namespace screens
