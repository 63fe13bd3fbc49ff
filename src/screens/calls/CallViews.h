#pragma once
#include <QImage>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "rtcsdk/RTCSdkDelegate.h"
#include "screens/calls/ScreenSaverInhibition.h"
#include "ui/View.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

namespace screens {

// What the call views' buttons tell the screen that made them.
class callingHangUpDelegate {
 public:
  virtual ~callingHangUpDelegate() = default;
  virtual void callingHangup() = 0;
};
class ReceiveDelegate {
 public:
  virtual ~ReceiveDelegate() = default;
  virtual void receiveAction() = 0;
  virtual void refuseAction() = 0;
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

// A round 48-point call button with its caption under it.
struct CallButton {
  ui::Button* button = nullptr;
  ui::Label* caption = nullptr;
  int gap = 3;
  // Places the button's centre and its caption under it, centred, as wide
  // as the button or as its text needs.
  void place(double centreX, double centreY) const;
};

// The speaker and mute buttons of a view: they show the call's state when
// the view is made and turn it from the call's state on a tap, through the
// call SDK.
class CallAudioButtons {
 public:
  // `speakerAtStart`: what the speaker shows when there is no call to read.
  CallAudioButtons(QWidget* parent, int captionSize, int gap, bool speakerAtStart);
  CallButton speaker, mute;
  bool isSpeaker() const { return isSpeaker_; }
  bool isMute() const { return isMute_; }

 private:
  void show();
  bool isSpeaker_ = false;
  bool isMute_ = false;
};

// The look the waiting and audio views share: the backdrop pattern, the
// peer's avatar blurred behind everything, the round avatar and the name,
// and a line for the call's status (connecting or answer, with dots, or "mm:ss").
class CallBackdropView : public ui::View, public rtcsdk::CallView {
  Q_OBJECT
 public:
  explicit CallBackdropView(QWidget* parent = nullptr);
  QImage remoteAvatar;
  ui::Label* nameLabel() const { return nameLabel_; }
  ui::Label* statusLabel() const { return status_; }
  ui::Label* noticeLabel() const { return notice_; }
  ui::ImageView* avatarView() const { return avatar_; }
  void showCallStatus(const std::string& text) override;
  void showCallNotice(const std::string& text) override;

 protected:
  void layoutSubviews() override;
  void paintEvent(QPaintEvent* event) override;
  // The round avatar's picture and centre, and the name's font size.
  virtual QImage roundAvatar() const { return remoteAvatar; }
  virtual double avatarCentreY() const { return height() / 2.0 - 140; }
  // Places the name under the avatar (its frame as the view gives it).
  virtual void placeName();

 private:
  ui::Label* nameLabel_;
  ui::Label* status_;
  ui::Label* notice_;
  ui::ImageView* avatar_;
  QImage blurredFor_;  // the avatar the backdrop was made from
  QImage backdrop_;
};

// Shown while a call is placed: the calling line, speaker, mute and hang up.
class CallingView : public CallBackdropView {
  Q_OBJECT
 public:
  explicit CallingView(QWidget* parent = nullptr);
  bool audioOnly = false;
  callingHangUpDelegate* myDelegate = nullptr;
  CallAudioButtons& audioButtons() { return audio_; }
  ui::Button* hangUpButton() const { return hangUp_; }
  ui::Label* callingLabel() const { return calling_; }

 protected:
  void layoutSubviews() override;
  double avatarCentreY() const override { return height() / 2.0 - 100; }

 private:
  ui::Label* calling_;
  CallAudioButtons audio_;
  ui::Button* hangUp_;
};

// Shown to the invited side while the call rings: accept and refuse.
class CalleeView : public CallBackdropView {
  Q_OBJECT
 public:
  explicit CalleeView(QWidget* parent = nullptr);
  bool audioOnly = false;
  ReceiveDelegate* myDelegate = nullptr;
  ui::Button* acceptButton() const { return accept_.button; }
  ui::Button* refuseButton() const { return refuse_.button; }
  const CallButton& acceptCallButton() const { return accept_; }
  const CallButton& refuseCallButton() const { return refuse_; }

 protected:
  void layoutSubviews() override;

 private:
  CallButton accept_, refuse_;
};

// The view of an accepted audio call: the peer's avatar from the directory,
// the name, speaker, mute and hang up.
class AudioCallView : public CallBackdropView {
  Q_OBJECT
 public:
  explicit AudioCallView(QWidget* parent = nullptr);
  QString caller;
  hangUpAudioDelegate* myDelegate = nullptr;
  // The directory's avatar of an account (the creator hands it in).
  std::function<QImage(const QString& account)> directoryAvatar;
  CallAudioButtons& audioButtons() { return audio_; }
  ui::Button* hangUpButton() const { return hangUp_; }

 protected:
  void layoutSubviews() override;
  QImage roundAvatar() const override;
  void placeName() override;

 private:
  CallAudioButtons audio_;
  ui::Button* hangUp_;
};

// A picture of a video as it arrives, drawn to fill the surface.
class VideoSurface : public ui::View {
  Q_OBJECT
 public:
  explicit VideoSurface(QWidget* parent = nullptr);
  void showFrame(const platform::VideoFrame& frame);
  QSize videoSize() const { return picture_.size(); }
  const QImage& picture() const { return picture_; }
  // Called when the size of the pictures changes.
  std::function<void(QSize)> onSizeChange;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage picture_;
};

// The view of an accepted video call: the far end's picture over the whole
// view, the own picture (whole view until it has a size, then a 90 x 120
// inset), the camera switch, and the bottom panel with speaker, mute, the
// one-way switch to audio and hang up. While it is shown the screen saver
// stays away.
class VideoCallView : public ui::View, public rtcsdk::RTCVideoView {
  Q_OBJECT
 public:
  explicit VideoCallView(QWidget* parent = nullptr);
  QString caller;
  HangUpVideoDelegate* myDelegate = nullptr;

  void showLocalVideo(const platform::VideoFrame& frame) override { localVideoView_->showFrame(frame); }
  void showRemoteVideo(const platform::VideoFrame& frame) override { remoteVideoView_->showFrame(frame); }
  void showCallStatus(const std::string& text) override;
  void showCallNotice(const std::string& text) override;
  // Out of sight: the screen saver may come again.
  void retire() override;
  bool keepsScreenAwake() const { return awake_.has_value(); }

  VideoSurface* localVideoView() const { return localVideoView_; }
  VideoSurface* remoteVideoView() const { return remoteVideoView_; }
  CallAudioButtons& audioButtons() { return *audio_; }
  ui::Button* videoButton() const { return video_.button; }
  ui::Button* switchCameraButton() const { return switchCamera_; }
  ui::Button* hangUpButton() const { return hangUp_; }
  bool isVieoClose() const { return isVieoClose_; }
  ui::Label* statusLabel() const { return status_; }
  ui::Label* noticeLabel() const { return notice_; }

  // A surface reports the size of its pictures.
  void videoViewDidChangeVideoSize(VideoSurface* surface, QSize size);

 protected:
  void layoutSubviews() override;

 private:
  std::optional<ScreenSaverInhibition> awake_{std::in_place};
  VideoSurface* remoteVideoView_;
  VideoSurface* localVideoView_;
  QSize localSize_, remoteSize_;
  ui::Button* switchCamera_;
  ui::View* panel_;
  std::unique_ptr<CallAudioButtons> audio_;
  CallButton video_;
  bool isVieoClose_ = false;
  ui::Button* hangUp_;
  ui::Label* status_;
  ui::Label* notice_;
};

}  // namespace screens
