#pragma once
#include <string>

#include "ui/View.h"

namespace screens {

class ChatInputArea;

// What the chat screen hears from its input area (every operation optional).
class DetailChatToolViewDelegate {
 public:
  virtual ~DetailChatToolViewDelegate() = default;
  // The visible height (bar plus an open board or the keyboard) is about to
  // become `height`; the owner slides the area over `duration` seconds.
  virtual void chatToolViewWillChangeShowHeight(ChatInputArea&, double /*height*/, double /*duration*/) {}
  // An attachment-board item: 0 camera, 1 photo, 2 file, 3 video call, 4 audio call, 5 short video.
  virtual void chatToolViewAttachmentItemPressedAtIndex(ChatInputArea&, int /*index*/) {}
  virtual void chatToolViewDidBeginEditing(ChatInputArea&) {}
  virtual void chatToolViewDidEndEditing(ChatInputArea&) {}
  // The typed text, untrimmed.
  virtual void chatToolViewDidSendText(ChatInputArea&, const std::string& /*text*/) {}
  // A finished recording: the file's name after "<GUID>_" and the GUID.
  virtual void chatToolViewDidSendSound(ChatInputArea&, const std::string& /*fileName*/, const std::string& /*guid*/) {}
  // Whether an edit of the typed text may happen (UTF-16 units).
  virtual bool chatToolViewEditingShouldChangeTextInRange(ChatInputArea&, int /*location*/, int /*length*/,
                                                         const std::string& /*replacement*/) {
    return true;
  }
};

// The owner again, told to block its other controls while the record button
// is held and to unblock them after (both optional).
class ForbidOtherUserEnableDelegate {
 public:
  virtual ~ForbidOtherUserEnableDelegate() = default;
  virtual void forbidOtherOperation() {}
  virtual void restoredOherOperation() {}
};

// The input area at the bottom of the chat screen. The screen makes it (see
// makeChatInputArea), sets its delegate, lets it build once with
// `reloadToolView` and places it by the heights it reports; the area only
// reports, it never moves itself.
class ChatInputArea : public ui::View {
  Q_OBJECT
 public:
  using ui::View::View;

  DetailChatToolViewDelegate* delegate() const { return delegate_; }
  void setDelegate(DetailChatToolViewDelegate* delegate) { delegate_ = delegate; }
  ForbidOtherUserEnableDelegate* myDelegate() const { return myDelegate_; }
  void setMyDelegate(ForbidOtherUserEnableDelegate* delegate) { myDelegate_ = delegate; }
  // Builds the bar and its boards; reports the bar's height.
  virtual void reloadToolView() = 0;
  // Boards and keyboard close; the bar's height is reported.
  virtual void resignInput() = 0;
  // The board's call items (shown disabled when off).
  virtual void setCallItemsEnabled(bool /*enabled*/) {}
  // Whether a voice clip is being recorded now.
  virtual bool isRecordingSound() const { return false; }
  // Closes the face or attachment board when one is open (the typed text
  // stays); true when one closed.
  virtual bool closeOpenBoard() { return false; }
  // Whether the text input holds any text (blanks too).
  virtual bool holdsText() const { return false; }

 private:
  DetailChatToolViewDelegate* delegate_ = nullptr;
  ForbidOtherUserEnableDelegate* myDelegate_ = nullptr;
};

// Makes the chat screen's input area with that frame.
ChatInputArea* makeChatInputArea(const QRect& frame, QWidget* parent);

}  // namespace screens
