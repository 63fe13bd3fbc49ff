#pragma once
#include <QImage>
#include <QString>

#include "rtcsdk/RTCSdkDelegate.h"
#include "ui/View.h"

namespace ui {
class Button;
class Label;
}  // namespace ui

namespace screens {

// The hang-up delegates of the three views a caller's screen hands the call SDK.
class callingHangUpDelegate {
 public:
  virtual ~callingHangUpDelegate() = default;
  virtual void callingHangup() = 0;
};
class HangUpVideoDelegate {
 public:
  virtual ~HangUpVideoDelegate() = default;
  virtual void hangUpVideo() = 0;
};
class hangUpAudioDelegate {
 public:
  virtual ~hangUpAudioDelegate() = default;
  virtual void hangUpAudio() = 0;
};

// The call views at their plainest, until the call screens are drawn: a dark
// view with the peer's picture and name where it has them and a hang-up
// button that tells the delegate. The call SDK's call screen shows them (and
// owns them once given).
class CallViewBase : public ui::View {
  Q_OBJECT
 public:
  explicit CallViewBase(QWidget* parent = nullptr);
  ui::Label* nameLabel() const { return nameLabel_; }
  ui::Button* hangUpButton() const { return hangUp_; }

 protected:
  void layoutSubviews() override;
  virtual void hangUpPressed() = 0;

 private:
  ui::Label* nameLabel_;
  ui::Button* hangUp_;
};

// Shown while a call is placed.
class CallingView : public CallViewBase, public rtcsdk::CallView {
  Q_OBJECT
 public:
  using CallViewBase::CallViewBase;
  QImage remoteAvatar;
  bool audioOnly = false;
  callingHangUpDelegate* myDelegate = nullptr;

 protected:
  void hangUpPressed() override {
    if (myDelegate) myDelegate->callingHangup();
  }
  void paintEvent(QPaintEvent* event) override;
};

// The view of an accepted video call.
class VideoCallView : public CallViewBase, public rtcsdk::RTCVideoView {
  Q_OBJECT
 public:
  using CallViewBase::CallViewBase;
  QString caller;
  HangUpVideoDelegate* myDelegate = nullptr;

 protected:
  void hangUpPressed() override {
    if (myDelegate) myDelegate->hangUpVideo();
  }
};

// The view of an accepted audio call.
class AudioCallView : public CallViewBase, public rtcsdk::CallView {
  Q_OBJECT
 public:
  using CallViewBase::CallViewBase;
  QString caller;
  hangUpAudioDelegate* myDelegate = nullptr;

 protected:
  void hangUpPressed() override {
    if (myDelegate) myDelegate->hangUpAudio();
  }
};

}  // namespace screens
