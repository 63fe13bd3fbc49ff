/*
 * Keeps the input area's mode, board, cover and hold-to-talk state, and tells the host of every
 * height change through report. Input growth goes from inputWillChangeHeight into changeBarHeight,
 * which keeps the bar at least kBarHeight tall. Mode switches then take away or give back what the
 * input has grown. Board buttons flip the selected and shown flags and report the bar plus the
 * board, while keyboard reports add the keyboard's height. The record methods block the owner's
 * other controls on a press and unblock them as the press or the clip ends. Recorder callbacks
 * close the overlay.
 */
#include "screens/chatinput/ChatToolViewModel.h"

#include <algorithm>

#include "core/UserTexts.h"

namespace screens {

ChatToolViewModel::ChatToolViewModel(ChatToolViewHost& host, double oneLineInputHeight)
    : host_(host), oneLineInputHeight_(oneLineInputHeight), inputHeight_(oneLineInputHeight) {}

void ChatToolViewModel::report(double height, double duration) {
  // The show height is stored before the host hears of it, so that changeBarHeight can add bar
  // deltas to the last reported height.
  showHeight_ = height;
  host_.showHeightWillChange(height, duration);
}

void ChatToolViewModel::loaded() {
  barHeight_ = kBarHeight;
  report(barHeight_, 0);
}

// The bar never ends below its one-line height.
void ChatToolViewModel::changeBarHeight(double delta) {
  // Example: the bar is 63 and the delta is -36, which would give 27. The delta becomes 45 - 63 =
  // -18, so the bar ends at 45 and the show height drops by 18.
  if (barHeight_ + delta < kBarHeight) delta = kBarHeight - barHeight_;
  barHeight_ += delta;
  // The delta goes onto the show height rather than the bar alone, so an open board or keyboard
  // keeps its height while the bar grows on top of it.
  report(showHeight_ + delta, 0);
}

void ChatToolViewModel::inputWillChangeHeight(double height) {
  // The delta is taken against the last known input height, which is then replaced.
  const double delta = height - inputHeight_;
  inputHeight_ = height;
  changeBarHeight(delta);
}

void ChatToolViewModel::setupToolBarInputType(Mode mode) {
  // Returning on the same mode keeps the input's growth from being taken or given twice.
  if (mode == mode_) return;
  mode_ = mode;
  // What the text input has grown beyond one line: the voice bar drops it.
  const double grown = inputHeight_ - oneLineInputHeight_;
  if (mode == Mode::Voice) {
    // Example: an input of 70 with a one-line height of 34 has grown 36. Voice shrinks the bar by
    // 36, and text adds the same 36 back, because inputHeight_ is left unchanged.
    changeBarHeight(-grown);
    // Closes any board and the keyboard; the show height becomes the bar's.
    resign();
  } else {
    changeBarHeight(grown);
  }
}

void ChatToolViewModel::textSoundButtonPressed() {
  if (mode_ == Mode::Voice) {
    setupToolBarInputType(Mode::Text);
    // Going back to text gives the keyboard to the input.
    host_.beginEditing();
  } else {
    setupToolBarInputType(Mode::Voice);
    // Voice shows only the bar, animated like a board closing.
    report(barHeight_, kBoardDuration);
  }
}

void ChatToolViewModel::attachmentButtonPressed() {
  setupToolBarInputType(Mode::Text);
  expressionSelected_ = false;
  expressionBoardShown_ = false;
  // A second press closes the board; resignAttachmentView reports the bar's height.
  if (attachmentSelected_) {
    resignAttachmentView();
  } else {
    attachmentSelected_ = true;
    attachmentBoardShown_ = true;
    showCancelView();
    // The visible height is the board's 160 above the bar's own height.
    report(kAttachmentBoardHeight + barHeight_, kBoardDuration);
  }
  // Both branches take the keyboard away from the input.
  host_.endEditing();
}

void ChatToolViewModel::expressionButtonPressed() {
  setupToolBarInputType(Mode::Text);
  attachmentSelected_ = false;
  attachmentBoardShown_ = false;
  // A second press reports the bar alone and returns before endEditing. It leaves
  // expressionBoardShown_ set.
  if (expressionSelected_) {
    expressionSelected_ = false;
    showCancelView();
    report(barHeight_, kBoardDuration);
    return;
  }
  expressionSelected_ = true;
  expressionBoardShown_ = true;
  showCancelView();
  // Set only here and never cleared, so faces go into the input from the first opening onward.
  faceBoardAttached_ = true;
  // Example: a bar of 45 gives 45 + 216 = 261, under the cap. A bar of 135 would give 351 and is
  // capped at 333.
  report(std::min(barHeight_ + kExpressionBoardHeight, kMaxExpressionShowHeight), kBoardDuration);
  host_.endEditing();
}

void ChatToolViewModel::resignExpressionView() {
  // Nothing is reported when the board isn't selected, so resign doesn't report a height twice.
  if (!expressionSelected_) return;
  expressionSelected_ = false;
  report(barHeight_, kBoardDuration);
}

void ChatToolViewModel::resignAttachmentView() {
  if (!attachmentSelected_) return;
  attachmentSelected_ = false;
  report(barHeight_, kBoardDuration);
}

void ChatToolViewModel::showCancelView() {
  // With autoShowCancelView off, none of these paths shows the cover.
  if (autoShowCancelView) cancelViewShown_ = true;
}

void ChatToolViewModel::didBeginEditing() { showCancelView(); }

void ChatToolViewModel::keyboardChanged(const ChatToolBarModel::KeyboardReport& keyboard) {
  if (!keyboard.hidden) {
    // The visible height becomes the bar plus the keyboard.
    report(barHeight_ + keyboard.height, keyboard.duration);
    // The board stays under the keyboard, which takes its place.
    expressionSelected_ = false;
    return;
  }
  // A board has taken the keyboard's place.
  if (expressionSelected_ || attachmentSelected_) return;
  cancelViewShown_ = false;
  report(barHeight_, keyboard.duration);
}

void ChatToolViewModel::resign() {
  resignExpressionView();
  resignAttachmentView();
  host_.endEditing();
  // Set without a report; any open board was already reported by the resign calls above.
  showHeight_ = barHeight_;
  cancelViewShown_ = false;
}

// ---- Hold-to-talk

bool ChatToolViewModel::inSendZone(double x, double y, double width, double height) {
  // Example: with height 800, y from 600 up to but not including 800 counts, and x must lie in [0,
  // width).
  return x >= 0 && x < width && y >= 0.75 * height && y < height;
}

void ChatToolViewModel::recordButtonPressed() {
  // Each new press clears the drag flag of the one before.
  dragTookPress_ = false;
  recording_ = true;
  // The button stays disabled until the clip stops or fails.
  recordButtonEnabled_ = false;
  host_.forbidOtherOperation();
  // The overlay first: a recorder that cannot start says so at once, and
  // that ends the overlay again.
  host_.showRecordOverlay();
  host_.startRecord();
}

void ChatToolViewModel::recordButtonReleasedInside() {
  // A drag has taken over, so recordDragEnded decides instead.
  if (dragTookPress_) return;
  recording_ = false;
  recordButtonEnabled_ = true;
  host_.restoredOherOperation();
  host_.stopRecord(true);
}

void ChatToolViewModel::recordButtonCancelled() {
  if (dragTookPress_) return;
  // No clip is under way, so only the owner's controls are unblocked.
  if (!recording_) {
    host_.restoredOherOperation();
    return;
  }
  stopRecordWithNeedSend(false);
}

void ChatToolViewModel::recordDragBegan() {
  dragTookPress_ = true;
  // A press that started no recording still unblocks the owner when it turns into a drag.
  if (!recording_) host_.restoredOherOperation();
}

void ChatToolViewModel::recordDragChanged(double x, double y, double width, double height) {
  dragTookPress_ = true;
  // The owner stays blocked while the clip records; the stop unblocks it.
  if (!recording_) {
    host_.restoredOherOperation();
    return;
  }
  // The tip gets true when the finger is outside the send zone.
  host_.showRecordTip(!inSendZone(x, y, width, height));
}

void ChatToolViewModel::recordDragEnded(double x, double y, double width, double height) {
  dragTookPress_ = true;
  if (!recording_) {
    host_.restoredOherOperation();
    return;
  }
  // The clip is sent only if the drag ends inside the send zone.
  stopRecordWithNeedSend(inSendZone(x, y, width, height));
}

void ChatToolViewModel::stopRecordWithNeedSend(bool send) {
  recording_ = false;
  recordButtonEnabled_ = true;
  // The recorder is stopped before the owner's controls come back.
  host_.stopRecord(send);
  host_.restoredOherOperation();
}

void ChatToolViewModel::callStateChanged(platform::PhoneCallState state) {
  if (!recording_) return;
  // An incoming or ended call drops the clip unsent; other call states leave it recording.
  if (state == platform::PhoneCallState::Incoming || state == platform::PhoneCallState::Disconnected) stopRecordWithNeedSend(false);
}

void ChatToolViewModel::recordSoundProgress(int seconds, float power) { host_.recordProgress(seconds, power); }

void ChatToolViewModel::recordSuccess(const std::string& fileName, const std::string& guid) {
  // The clip goes to the owner first, then the overlay closes.
  host_.sendSound(fileName, guid);
  host_.hideRecordOverlay();
}

void ChatToolViewModel::endWithWarning(const char* textKey) {
  host_.showRecordWarning(textKey);
  host_.hideRecordOverlay();
}

void ChatToolViewModel::recordDurationShort() {
  // A clip too short to keep also unblocks the owner before its warning shows.
  host_.restoredOherOperation();
  endWithWarning(core::texts::kRecordingTimeTooShort);
}

void ChatToolViewModel::recordDurationLong() { endWithWarning(core::texts::kLongestRecordingTime); }

void ChatToolViewModel::recordCancel() { endWithWarning(core::texts::kMessageSendingCanceled); }

void ChatToolViewModel::recordFail() {
  // Resets like stopRecordWithNeedSend but doesn't call stopRecord, since the recorder has already
  // failed.
  recording_ = false;
  recordButtonEnabled_ = true;
  host_.hideRecordOverlay();
  host_.restoredOherOperation();
}

}  // namespace screens
