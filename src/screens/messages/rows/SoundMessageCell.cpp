/*
 * Voice-message row: one image view shows the wave, a badge shows the length and a spinner stands
 * in for it while loading, all placed by rowgeometry::voiceRowFrames at each layout. The play
 * animation is a chain of delayed calls whose ids are kept in pending_. startAnimation schedules
 * the first tick. Each tick cancels what is left, loads the frame names for the duration and
 * direction, spreads the frames over kFramesSeconds and schedules the next tick. stopAnimation,
 * which prepareForReuse also calls, cancels every pending id and puts the still picture back.
 */
#include "screens/messages/rows/SoundMessageCell.h"

#include <QColor>

#include "core/UserTexts.h"
#include "platform/LocalizedStrings.h"
#include "screens/messages/labels/MessageArt.h"
#include "screens/messages/rows/MessageRowParts.h"
#include "screens/messages/rows/MessageRowTexts.h"
#include "ui/Delays.h"
#include "ui/ImageView.h"
#include "ui/QZBadge.h"
#include "ui/Switch.h"

namespace screens {

SoundMessageCell::SoundMessageCell(const QString& reuseIdentifier, QWidget* parent)
    : MessageCell(reuseIdentifier, parent) {
  // Zero wide at first; layoutSubviews gives it its real frame.
  whiteSoundImageView_ = new ui::ImageView(QRect(0, 0, 0, rowgeometry::kVoiceWaveHeight), nullptr);
  whiteSoundImageView_->setAccessibleName(QString::fromStdString(platform::localized(core::texts::kVoiceMessage)));
  contentView()->addSubview(whiteSoundImageView_);
  activityView_ = makeRowSpinner(contentView());
  remarkBadge_ = new ui::QZBadge(QRect());
  remarkBadge_->setCornerRadius(7);
  remarkBadge_->setBackgroundColor(QColor(101, 177, 214));
  contentView()->addSubview(remarkBadge_);
}

void SoundMessageCell::setDuration(double seconds) {
  duration_ = seconds;
  showStill();
  // While loading the badge stays empty; setIsLoading(false) later fills it from the stored
  // duration_.
  remarkBadge_->setText(isLoading_ ? QString() : rowtexts::voiceDurationText(seconds));
  setNeedsLayout();
}

void SoundMessageCell::setIsLoading(bool loading) {
  isLoading_ = loading;
  // Never the whole seconds alone ("0:65"): the same m:ss text as the
  // duration gives.
  remarkBadge_->setText(loading ? QString() : rowtexts::voiceDurationText(duration_));
  setSpinnerRunning(activityView_, loading);
  setNeedsLayout();
}

void SoundMessageCell::startAnimation() {
  // Cancels any chain already running, so a second start never leaves two chains of ticks running
  // together.
  stopAnimation();
  animating_ = true;
  playedSeconds_ = 0;
  pending_.push_back(ui::after(this, kTickSeconds, [this] { playTimerTriggered(); }));
}

void SoundMessageCell::stopAnimation() {
  cancelPending();
  animating_ = false;
  frames_.clear();
  showStill();
}

void SoundMessageCell::prepareForReuse() {
  stopAnimation();
  MessageCell::prepareForReuse();
}

void SoundMessageCell::cancelPending() {
  for (quint64 id : pending_) ui::cancelDelayed(id);
  pending_.clear();
}

void SoundMessageCell::playTimerTriggered() {
  // With five frames the step is 2 / 5 = 0.4 s, so frames 1 to 4 fall at 0.4, 0.8, 1.2 and 1.6 s.
  // The next tick at 1 s cancels the calls at 1.2 and 1.6, so each second shows only frames 0, 1
  // and 2.
  cancelPending();
  // Example: with a duration of 3 the check passes only once playedSeconds reaches 5 (5 > 4), at
  // the fifth tick. A negative duration counts as 0, so the animation stops at the second tick.
  playedSeconds_ += kTickSeconds;
  // The player should have said the clip ended by now: stop by ourselves.
  if (playedSeconds_ > std::max(duration_, 0.0) + kTickSeconds) {
    stopAnimation();
    return;
  }
  // The frame names depend on the duration and on the outgoing side, which is the opposite of
  // isLeftDirection.
  frames_ = rowtexts::voiceAnimationFrameNames(duration_, !isLeftDirection());
  showFrame(0);
  const double step = kFramesSeconds / static_cast<double>(frames_.size());
  for (int i = 1; i < frames_.size(); ++i) {
    pending_.push_back(ui::after(this, step * i, [this, i] { showFrame(i); }));
  }
  pending_.push_back(ui::after(this, kTickSeconds, [this] { playTimerTriggered(); }));
}

void SoundMessageCell::showFrame(int index) {
  // Ignores indexes outside the current frame list, which stopAnimation may have emptied.
  if (index < 0 || index >= frames_.size()) return;
  shownImage_ = frames_[index];
  whiteSoundImageView_->setImage(messageImage(shownImage_));
}

void SoundMessageCell::showStill() {
  shownImage_ = rowtexts::voiceStillImageName(duration_, !isLeftDirection());
  whiteSoundImageView_->setImage(messageImage(shownImage_));
}

void SoundMessageCell::layoutSubviews() {
  MessageCell::layoutSubviews();
  // The direction may have changed since the duration was set.
  if (!animating_) showStill();
  rowgeometry::VoiceRowInput in;
  in.outgoing = !isLeftDirection();
  in.hasName = hasNameText();
  // The geometry is told whether an avatar picture is actually loaded, not just whether the avatar
  // view exists.
  in.hasAvatarImage = !avatarImageView()->image().isNull();
  in.loading = isLoading_;
  in.duration = duration_;
  in.badge = QSizeF(remarkBadge_->size());
  in.width = rowWidth();
  in.height = rowHeight();
  const auto f = rowgeometry::voiceRowFrames(in);
  placeBase(f);
  whiteSoundImageView_->setFrame(toRect(f.content));
  // A null badge rect from the geometry hides the badge instead of giving it an empty frame.
  remarkBadge_->setHidden(f.badge.isNull());
  if (!f.badge.isNull()) remarkBadge_->setFrame(toRect(f.badge));
  activityView_->setFrame(toRect(f.spinner));
}

}  // namespace screens
