#pragma once
#include <string>

#include "platform/PhoneCalls.h"
#include "screens/chatinput/ChatToolBarModel.h"

namespace screens {

// What the input area's decisions ask of its widgets, its owner and the
// recorder (all optional).
class ChatToolViewHost {
 public:
  virtual ~ChatToolViewHost() = default;
  // The visible height (bar plus open board or keyboard) becomes `height`.
  virtual void showHeightWillChange(double /*height*/, double /*duration*/) {}
  // The text input gives up or takes the keyboard.
  virtual void endEditing() {}
  virtual void beginEditing() {}
  // The owner blocks and unblocks its other controls while a clip records.
  virtual void forbidOtherOperation() {}
  virtual void restoredOherOperation() {}
  // The recorder.
  virtual void startRecord() {}
  virtual void stopRecord(bool /*send*/) {}
  // The recording overlay: shown at zero seconds, its tip for the finger
  // inside or outside the send zone, a final text (its key in the string
  // table) in red while it fades,
  // hidden.
  virtual void showRecordOverlay() {}
  virtual void showRecordTip(bool /*outside*/) {}
  virtual void showRecordWarning(const char* /*textKey*/) {}
  virtual void hideRecordOverlay() {}
  virtual void recordProgress(int /*seconds*/, float /*power*/) {}
  // A finished clip for the owner to send.
  virtual void sendSound(const std::string& /*fileName*/, const std::string& /*guid*/) {}
};

// The chat input area's decisions, without widgets: its mode (text or
// voice), which board is open, the heights it reports, the tap-to-close
// cover, and the hold-to-talk states. The widgets are drawn from this state
// after each call.
class ChatToolViewModel {
 public:
  enum class Mode { Text = 0, Voice = 1 };

  static constexpr double kBarHeight = 45;
  // The area's own height before its bar grows.
  static constexpr double kAreaHeight = 261;
  static constexpr double kExpressionBoardHeight = 216;
  static constexpr double kMaxExpressionShowHeight = 333;
  // Both rows of the attachment board's items (the second ends at 153).
  static constexpr double kAttachmentBoardHeight = 160;
  static constexpr double kBoardDuration = 0.25;

  explicit ChatToolViewModel(ChatToolViewHost& host, double oneLineInputHeight = ChatToolBarModel::kOneLineHeight);

  // Bar and boards
  Mode mode() const { return mode_; }
  double barHeight() const { return barHeight_; }
  double areaHeight() const { return kAreaHeight + barHeight_ - kBarHeight; }
  double inputHeight() const { return inputHeight_; }
  double showHeight() const { return showHeight_; }
  bool expressionSelected() const { return expressionSelected_; }
  bool attachmentSelected() const { return attachmentSelected_; }
  bool expressionBoardShown() const { return expressionBoardShown_; }
  bool attachmentBoardShown() const { return attachmentBoardShown_; }
  // Faces go into the input only once the expression board has opened.
  bool faceBoardAttached() const { return faceBoardAttached_; }
  bool autoShowCancelView = true;
  bool cancelViewShown() const { return cancelViewShown_; }

  // The bar was built: the reported height is the bar's.
  void loaded();
  // The text input is about to become `height` tall.
  void inputWillChangeHeight(double height);
  void setupToolBarInputType(Mode mode);
  void textSoundButtonPressed();
  void attachmentButtonPressed();
  void expressionButtonPressed();
  // The text input began or ended editing.
  void didBeginEditing();
  void keyboardChanged(const ChatToolBarModel::KeyboardReport& report);
  // Boards and keyboard close (also the tap on the cover).
  void resign();

  // Hold-to-talk
  bool isRecording() const { return recording_; }
  bool recordButtonEnabled() const { return recordButtonEnabled_; }
  void recordButtonPressed();
  // The press ended on the button without turning into a drag.
  void recordButtonReleasedInside();
  // The press ended without being let go (the button lost the keyboard's
  // focus while Space held it): the clip is not sent.
  void recordButtonCancelled();
  // A drag from the button: its point and the window's size (the window
  // stands for the phone's screen).
  void recordDragBegan();
  void recordDragChanged(double x, double y, double width, double height);
  void recordDragEnded(double x, double y, double width, double height);
  void callStateChanged(platform::PhoneCallState state);
  // The send zone: the bottom quarter of the screen, its top edge included.
  static bool inSendZone(double x, double y, double width, double height);

  // Recorder callbacks
  void recordSoundProgress(int seconds, float power);
  void recordSuccess(const std::string& fileName, const std::string& guid);
  void recordDurationShort();
  void recordDurationLong();
  void recordCancel();
  void recordFail();

 private:
  void report(double height, double duration);
  void changeBarHeight(double delta);
  void resignExpressionView();
  void resignAttachmentView();
  void showCancelView();
  void stopRecordWithNeedSend(bool send);
  void endWithWarning(const char* textKey);

  ChatToolViewHost& host_;
  const double oneLineInputHeight_;
  Mode mode_ = Mode::Text;
  double barHeight_ = kBarHeight;
  double inputHeight_;
  double showHeight_ = kBarHeight;
  bool expressionSelected_ = false;
  bool attachmentSelected_ = false;
  bool expressionBoardShown_ = false;
  bool attachmentBoardShown_ = false;
  bool faceBoardAttached_ = false;
  bool cancelViewShown_ = false;
  bool recording_ = false;
  bool recordButtonEnabled_ = true;
  // The press turned into a drag: its end decides, not the button's release.
  bool dragTookPress_ = false;
};

}  // namespace screens
