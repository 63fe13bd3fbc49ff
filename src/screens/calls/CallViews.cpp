/*
 * Builds the views shown during a call and wires their buttons. CallBackdropView draws the shared
 * backdrop, avatar, name, status and notice band; its subclasses add controls for an outgoing,
 * incoming or audio call, while VideoCallView stacks two video surfaces under a translucent button
 * panel. Taps go to myDelegate when set, or straight to the SDK singleton for speaker, mute,
 * camera and video. CallAudioButtons rereads the running call's audio route on creation and on
 * each tap.
 */
#include "screens/calls/CallViews.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>

#include "core/UserTexts.h"
#include "platform/LocalizedStrings.h"
#include "rtcsdk/RTCSdk.h"
#include "screens/calls/CallBackdrop.h"
#include "screens/calls/CallViewRules.h"
#include "screens/looks/LocalizedText.h"
#include "ui/Accessibility.h"
#include "ui/Button.h"
#include "ui/Fonts.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace screens {

namespace {

ui::Image art(const char* name) { return ui::Image::named(QString::fromLatin1(name)); }

ui::Label* whiteLabel(QWidget* parent, const QFont& font, Qt::Alignment alignment = Qt::AlignHCenter) {
  auto* label = new ui::Label(parent);
  label->setTextColor(Qt::white);
  label->setFont(font);
  label->setTextAlignment(alignment);
  return label;
}

// A notice over the call: white lines on a dark band, hidden while empty.
// Each device's notice has a line of its own, and a line too long for the
// width wraps, so the band takes as many lines as the text needs.
ui::Label* makeNoticeLabel(QWidget* parent) {
  ui::Label* label = whiteLabel(parent, ui::systemFont(13));
  // Zero lines lets the text wrap to as many lines as it needs; the label starts hidden until
  // showNotice gets text.
  label->setNumberOfLines(0);
  label->setBackgroundColor(QColor(0, 0, 0, 150));
  ui::setAccessibleRole(label, QAccessible::Notification);
  label->hide();
  return label;
}

// The band is at least two lines high, and as high as its text needs.
void placeNotice(ui::Label* label, double x, double y, double width) {
  // The fitted height plus 8 points of padding, never under 48, so a short notice still gets a
  // 48-point band.
  const int needed = label->sizeThatFits(QSize(static_cast<int>(width), 0)).height() + 8;
  label->setFrame(ui::makeRect(x, y, width, std::max(48, needed)));
}

void showNotice(ui::Label* label, const std::string& text) {
  // Compared before setText, after which the texts would always match and the screen reader would
  // never be told.
  const bool changed = label->text() != QString::fromStdString(text);
  label->setText(QString::fromStdString(text));
  label->setAccessibleName(QString::fromStdString(text));
  label->setVisible(!text.empty());
  label->raise();
  // Said by a screen reader as the kit's other notices are, once a text.
  if (changed && !text.empty()) ui::announceNotice(label);
}

// The button is 48 points square once placed, so radius 24 makes it round. asBackground puts the
// picture in the background image, the slot that later state changes replace for the mute and
// video buttons.
CallButton roundButton(QWidget* parent, const char* image, const char* caption, int captionSize, int gap,
                       bool asBackground = false) {
  CallButton b;
  b.button = new ui::Button(ui::ButtonType::Custom, parent);
  if (asBackground) b.button->setBackgroundImage(art(image));
  else b.button->setImage(art(image));
  b.button->setCornerRadius(24);
  b.button->setAccessibleName(localizedText(caption));
  b.caption = whiteLabel(parent, ui::systemFont(captionSize));
  b.caption->setText(localizedText(caption));
  b.gap = gap;
  return b;
}

ui::Button* makeHangUpButton(QWidget* parent, double cornerRadius) {
  auto* button = new ui::Button(ui::ButtonType::Custom, parent);
  button->setImage(art("av_hang_up_normal"));
  button->setImage(art("av_hang_up_press"), ui::ControlStateHighlighted);
  button->setCornerRadius(cornerRadius);
  button->setClipsToBounds(true);
  button->setAccessibleName(localizedText(core::texts::kHangUp));
  return button;
}

// The call the views act on, when there is one.
rtcsdk::RTCSdk* runningCall() {
  rtcsdk::RTCSdk* sdk = rtcsdk::RTCSdk::sdkInstance();
  // Null both without an SDK and with an SDK that has no call, so callers fall back to the view's
  // own state.
  return sdk && sdk->hasCall() ? sdk : nullptr;
}

}  // namespace

void CallButton::place(double centreX, double centreY) const {
  button->setFrame(ui::makeRect(centreX - 24, centreY - 24, 48, 48));
  // At least the button's width, wider (still centred) where the caption
  // needs it: "Speaker" and "Decline" do not fit in 48 points.
  const double width = std::max(48.0, QFontMetricsF(caption->font()).horizontalAdvance(caption->text()) + 4);
  // Example: a caption measuring 60 points gets width 64, spanning centreX - 32 to centreX + 32,
  // starting gap points below the button.
  caption->setFrame(ui::makeRect(centreX - width / 2, centreY + 24 + gap, width, 44));
  caption->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
}

// ---- Speaker and mute

CallAudioButtons::CallAudioButtons(QWidget* parent, int captionSize, int gap, bool speakerAtStart) {
  speaker = roundButton(parent, "av_speaker_open", core::texts::kSpeaker, captionSize, gap);
  // The mute picture goes in the background image because show() updates it through
  // setBackgroundImage.
  mute = roundButton(parent, "av_mute_close", core::texts::kMute, captionSize, gap, true);
  // Switches: a screen reader reads whether each is on.
  ui::setAccessibleRole(speaker.button, QAccessible::CheckBox);
  ui::setAccessibleRole(mute.button, QAccessible::CheckBox);
  // A new view shows what the call has now, whatever view set it.
  rtcsdk::RTCSdk* sdk = runningCall();
  // speakerAtStart applies only when no call is running; without a call the microphone starts
  // unmuted.
  isSpeaker_ = sdk ? sdk->audioRoute().speakerOn : speakerAtStart;
  isMute_ = sdk ? sdk->audioRoute().muted : false;
  show();
  speaker.button->addTarget(ui::TouchUpInside, [this](ui::Control*) {
    rtcsdk::RTCSdk* call = runningCall();
    // The new state flips what the call reports now, not the cached flag, so a change made in
    // another view is respected.
    isSpeaker_ = CallSwitches::tapped(call ? call->audioRoute().speakerOn : isSpeaker_);
    // With an SDK but no call the command is still sent, and the cached flag is the only record of
    // the state.
    if (auto* s = rtcsdk::RTCSdk::sdkInstance()) s->loudSpeaker(isSpeaker_);
    show();
  });
  mute.button->addTarget(ui::TouchUpInside, [this](ui::Control*) {
    rtcsdk::RTCSdk* call = runningCall();
    isMute_ = CallSwitches::tapped(call ? call->audioRoute().muted : isMute_);
    if (auto* s = rtcsdk::RTCSdk::sdkInstance()) s->muteAudio(isMute_);
    show();
  });
}

// The selected state mirrors each flag so the check-box role reports on or off to a screen reader.
void CallAudioButtons::show() {
  speaker.button->setImage(art(CallSwitches::speakerImage(isSpeaker_)));
  mute.button->setBackgroundImage(art(CallSwitches::muteImage(isMute_)));
  speaker.button->setSelected(isSpeaker_);
  mute.button->setSelected(isMute_);
}

// ---- The shared backdrop

CallBackdropView::CallBackdropView(QWidget* parent) : ui::View(parent) {
  avatar_ = new ui::ImageView(this);
  avatar_->setContentMode(ui::ContentMode::ScaleAspectFill);
  // Radius 48 on the 96-point frame set in layout makes the avatar a circle.
  avatar_->setCornerRadius(48);
  avatar_->setClipsToBounds(true);
  nameLabel_ = whiteLabel(this, ui::systemFont(18));
  status_ = whiteLabel(this, ui::systemFont(14));
  notice_ = makeNoticeLabel(this);
}

void CallBackdropView::showCallStatus(const std::string& text) { status_->setText(QString::fromStdString(text)); }
void CallBackdropView::showCallNotice(const std::string& text) {
  showNotice(notice_, text);
  // A new text may need a different band height, which only layoutSubviews sets.
  setNeedsLayout();
}

void CallBackdropView::placeName() {
  const QRect avatar = avatar_->frame();
  // QRect::bottom is the last row inside, so adding 1 gives the edge; the name sits 30 points
  // below the avatar, 96 wide from its left side.
  nameLabel_->setFrame(QRect(avatar.left(), avatar.bottom() + 1 + 30, 96, 44));
}

void CallBackdropView::layoutSubviews() {
  const QImage round = roundAvatar();
  // A null round avatar shows the bundled default picture.
  avatar_->setImage(round.isNull() ? ui::Image::named("avatar_default") : ui::Image(round));
  avatar_->setFrame(ui::makeRect(width() / 2.0 - 48, avatarCentreY() - 48, 96, 96));
  placeName();
  status_->setFrame(QRect(0, nameLabel_->frame().bottom() + 1, width(), 24));
  placeNotice(notice_, 10, 20, width() - 20);
  // Comparing cache keys reblurs only when the remote avatar is replaced, since darkBlurred runs
  // several full passes over the picture.
  if (remoteAvatar.cacheKey() != blurredFor_.cacheKey()) {
    blurredFor_ = remoteAvatar;
    backdrop_ = darkBlurred(remoteAvatar);
  }
  update();
}

void CallBackdropView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  // The backdrop pattern, tiled at its size in points.
  const ui::Image pattern = art("av_background");
  if (!pattern.isNull()) {
    QBrush tiles(pattern.bitmap());
    // Scaling the brush by 1 / scale tiles the pattern at its size in points: at scale 2 a
    // 100-pixel tile covers 50 points.
    tiles.setTransform(QTransform::fromScale(1 / pattern.scale(), 1 / pattern.scale()));
    painter.fillRect(rect(), tiles);
  } else {
    painter.fillRect(rect(), QColor(30, 37, 46));
  }
  // The blurred avatar fills the view (aspect fill, centred) at alpha 0.2.
  if (!backdrop_.isNull()) {
    // Expanding keeps the aspect ratio while covering the whole view; the centred origin splits
    // the overflow evenly on both sides.
    const QSizeF fill = QSizeF(backdrop_.size()).scaled(size(), Qt::KeepAspectRatioByExpanding);
    painter.setOpacity(0.2);
    painter.drawImage(QRectF((width() - fill.width()) / 2, (height() - fill.height()) / 2, fill.width(),
                             fill.height()),
                      backdrop_);
  }
  // Ended before the base class paints, as a widget takes one active painter at a time.
  painter.end();
  ui::View::paintEvent(event);
}

// ---- CallingView

CallingView::CallingView(QWidget* parent)
    : CallBackdropView(parent), audio_(this, 16, 5, true) {
  nameLabel()->setFont(ui::systemFont(16));
  // QFont falls back to another family when Roboto is not installed.
  QFont roboto("Roboto");
  roboto.setPixelSize(16);
  calling_ = whiteLabel(this, roboto);
  calling_->setText(localizedText(core::texts::kCalling));
  hangUp_ = makeHangUpButton(this, 10);
  hangUp_->addTarget(ui::TouchUpInside, [this](ui::Control*) {
    if (myDelegate) myDelegate->callingHangup();
  });
}

void CallingView::layoutSubviews() {
  CallBackdropView::layoutSubviews();
  const double w = width(), h = height();
  calling_->sizeToFit();
  calling_->setCenter(QPointF(w / 2, 88));
  audio_.speaker.place(w / 3, h - 150);
  audio_.mute.place(2 * w / 3, h - 150);
  // A 150 x 44 bar, centred, its bottom 22 points above the view's bottom, below the speaker and
  // mute row at h - 150.
  hangUp_->setFrame(ui::makeRect(w / 2 - 75, h - 44 - 22, 150, 44));
}

// ---- CalleeView

CalleeView::CalleeView(QWidget* parent) : CallBackdropView(parent) {
  accept_ = roundButton(this, "av_agree_normal", core::texts::kAnswer, 18, 5);
  accept_.button->setImage(art("av_agree_press"), ui::ControlStateHighlighted);
  accept_.button->setBackgroundColor(QColor(26, 173, 25));
  accept_.button->setClipsToBounds(true);
  refuse_ = roundButton(this, "av_refuse_normal", core::texts::kDecline, 18, 5);
  refuse_.button->setImage(art("av_refuse_press"), ui::ControlStateHighlighted);
  refuse_.button->setClipsToBounds(true);
  accept_.button->addTarget(ui::TouchUpInside, [this](ui::Control*) {
    if (myDelegate) myDelegate->receiveAction();
  });
  refuse_.button->addTarget(ui::TouchUpInside, [this](ui::Control*) {
    if (myDelegate) myDelegate->refuseAction();
  });
}

void CalleeView::layoutSubviews() {
  CallBackdropView::layoutSubviews();
  const double w = width(), h = height();
  // Accept at one third and decline at two thirds of the width, 100 points above the bottom.
  accept_.place(w / 3, h - 100);
  refuse_.place(2 * w / 3, h - 100);
}

// ---- AudioCallView

AudioCallView::AudioCallView(QWidget* parent) : CallBackdropView(parent), audio_(this, 16, 3, false) {
  hangUp_ = makeHangUpButton(this, 24);
  hangUp_->addTarget(ui::TouchUpInside, [this](ui::Control*) {
    if (myDelegate) myDelegate->hangUpAudio();
  });
}

// With no directoryAvatar callback the result is null and the base view shows the default picture.
QImage AudioCallView::roundAvatar() const {
  // The directory's picture of the account, asked for at every layout.
  return directoryAvatar ? directoryAvatar(caller) : QImage();
}

void AudioCallView::placeName() {
  const QRect avatar = avatarView()->frame();
  // 88 wide and centred on the view, 8 points below the avatar's edge rather than the base view's
  // 30.
  nameLabel()->setFrame(ui::makeRect(width() / 2.0 - 44, avatar.bottom() + 1 + 30 - 22, 88, 44));
}

void AudioCallView::layoutSubviews() {
  CallBackdropView::layoutSubviews();
  const double w = width(), h = height();
  audio_.speaker.place(w / 3, h - 150);
  audio_.mute.place(2 * w / 3, h - 150);
  hangUp_->setFrame(ui::makeRect(w / 2 - 75, h - 44 - 22, 150, 44));
}

// ---- VideoSurface

VideoSurface::VideoSurface(QWidget* parent) : ui::View(parent) { setBackgroundColor(Qt::black); }

void VideoSurface::showFrame(const platform::VideoFrame& frame) {
  // Null frames are ignored, so the last picture stays on screen.
  if (frame.isNull()) return;
  const QSize before = picture_.size();
  // Shares the frame's pixels while the picture lives.
  auto* holder = new std::shared_ptr<const std::vector<std::uint8_t>>(frame.pixels);
  picture_ = QImage(
      frame.pixels->data(), frame.width, frame.height, frame.stride, QImage::Format_RGBA8888,
      [](void* data) { delete static_cast<std::shared_ptr<const std::vector<std::uint8_t>>*>(data); }, holder);
  // Reports only real size changes; the first frame always counts, since a null picture is 0 x 0.
  if (picture_.size() != before && onSizeChange) onSizeChange(picture_.size());
  update();
}

void VideoSurface::paintEvent(QPaintEvent* event) {
  ui::View::paintEvent(event);
  if (picture_.isNull()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(rect(), picture_);
}

// ---- VideoCallView

VideoCallView::VideoCallView(QWidget* parent) : ui::View(parent) {
  setBackgroundColor(Qt::black);
  remoteVideoView_ = new VideoSurface(this);
  localVideoView_ = new VideoSurface(this);
  remoteVideoView_->onSizeChange = [this](QSize size) { videoViewDidChangeVideoSize(remoteVideoView_, size); };
  localVideoView_->onSizeChange = [this](QSize size) { videoViewDidChangeVideoSize(localVideoView_, size); };
  localVideoView_->hide();  // until its pictures have a size

  switchCamera_ = new ui::Button(ui::ButtonType::Custom, this);
  switchCamera_->setImage(art("av_switch_camera_nomal"));
  switchCamera_->setImage(art("av_switch_camera_press"), ui::ControlStateHighlighted);
  switchCamera_->setAccessibleName(localizedText(core::texts::kSwitchCamera));
  switchCamera_->addTarget(ui::TouchUpInside, [](ui::Control*) {
    if (auto* sdk = rtcsdk::RTCSdk::sdkInstance()) sdk->switchCamera();
  });

  status_ = whiteLabel(this, ui::systemFont(14));
  status_->setShadowColor(QColor(0, 0, 0, 160));
  status_->setShadowOffset(QPointF(0, 1));
  notice_ = makeNoticeLabel(this);

  panel_ = new ui::View(this);
  panel_->setBackgroundColor(QColor(0, 0, 0, static_cast<int>(0.35 * 255)));
  audio_ = std::make_unique<CallAudioButtons>(panel_, 16, 3, true);
  video_ = roundButton(panel_, "av_video_close", core::texts::kVideo, 16, 3, true);
  // A switch that is on while the video is.
  ui::setAccessibleRole(video_.button, QAccessible::CheckBox);
  video_.button->setSelected(!isVieoClose_);
  video_.button->addTarget(ui::TouchUpInside, [this](ui::Control*) {
    if (auto* sdk = rtcsdk::RTCSdk::sdkInstance()) sdk->swithToAudioCall();
    // The picture is chosen from the flag before it flips, and selected then follows the flipped
    // flag; each tap also asks the SDK to switch to an audio call.
    video_.button->setBackgroundImage(art(isVieoClose_ ? "av_video_close" : "av_video_open"));
    isVieoClose_ = !isVieoClose_;
    video_.button->setSelected(!isVieoClose_);
  });
  hangUp_ = makeHangUpButton(panel_, 10);
  hangUp_->addTarget(ui::TouchUpInside, [this](ui::Control*) {
    if (myDelegate) myDelegate->hangUpVideo();
  });
}

void VideoCallView::showCallStatus(const std::string& text) { status_->setText(QString::fromStdString(text)); }
void VideoCallView::showCallNotice(const std::string& text) {
  showNotice(notice_, text);
  setNeedsLayout();
}
void VideoCallView::retire() { awake_.reset(); }

void VideoCallView::videoViewDidChangeVideoSize(VideoSurface* surface, QSize size) {
  if (surface == localVideoView_) {
    localSize_ = size;
    // The own picture is hidden only at 0 x 0 and shown again once a frame has a size.
    localVideoView_->setVisible(!CallVideoLayout::localHidden(size.width(), size.height()));
  } else {
    remoteSize_ = size;
  }
  setNeedsLayout();
  layoutIfNeeded();
}

void VideoCallView::layoutSubviews() {
  const double w = width(), h = height();
  auto frameOf = [](const CallRect& r) { return ui::makeRect(r.x, r.y, r.width, r.height); };
  // Until a surface reports a size, its rectangle is the whole view.
  remoteVideoView_->setFrame(frameOf(CallVideoLayout::remote(w, h, remoteSize_.width(), remoteSize_.height())));
  localVideoView_->setFrame(frameOf(CallVideoLayout::local(w, h, localSize_.width(), localSize_.height())));
  switchCamera_->setFrame(ui::makeRect(w - 64, 20, 32, 32));
  status_->setFrame(ui::makeRect(0, 24, w, 24));
  placeNotice(notice_, 10, 52, w - 20);
  // The panel starts 200 points above the bottom and is 300 high, so 100 points of it lie below
  // the view; inside it the buttons sit at y 35 and the hang-up bar at y 130.
  panel_->setFrame(ui::makeRect(0, h - 200, w, 300));
  audio_->speaker.place(w / 4, 35);
  audio_->mute.place(w / 2, 35);
  video_.place(3 * w / 4, 35);
  hangUp_->setFrame(ui::makeRect(w / 2 - 75, 130, 150, 44));
  // Surfaces under the controls; the own picture over the far end's.
  remoteVideoView_->lower();
  localVideoView_->stackUnder(switchCamera_);
}

}  // namespace screens
