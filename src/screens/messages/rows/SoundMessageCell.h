#pragma once
#include <QStringList>

#include "screens/messages/rows/MessageCell.h"

namespace ui {
class ActivityIndicator;
class QZBadge;
}  // namespace ui

namespace screens {

// A voice clip: the wave picture of its length's bucket and the "m:ss"
// badge (the spinner in its place while loading), and the play animation
// the screen starts and stops from the player's callbacks. The animation's
// timer never keeps the row alive: it stops when the row is reused or
// destroyed, and by itself once the clip's length has played out, should the
// player never report the end.
class SoundMessageCell : public MessageCell {
  Q_OBJECT
 public:
  // The play animation: a new set of frames every second, five frames over
  // two seconds.
  static constexpr double kTickSeconds = 1.0;
  static constexpr double kFramesSeconds = 2.0;

  explicit SoundMessageCell(const QString& reuseIdentifier, QWidget* parent = nullptr);

  ui::ImageView* whiteSoundImageView() const { return whiteSoundImageView_; }
  ui::QZBadge* remarkBadge() const { return remarkBadge_; }
  ui::ActivityIndicator* activityView() const { return activityView_; }

  double duration() const { return duration_; }
  // Sets the still wave picture, its width and the badge's text.
  void setDuration(double seconds);
  bool isLoading() const { return isLoading_; }
  // Loading: no badge text and the spinner; else the duration's text.
  void setIsLoading(bool loading);
  bool isGroupMessage() const { return isGroupMessage_; }
  void setIsGroupMessage(bool group) { isGroupMessage_ = group; }

  void startAnimation();
  void stopAnimation();
  bool isAnimating() const { return animating_; }
  // The frames the wave shows now (empty while still) and the one shown.
  const QStringList& animationFrames() const { return frames_; }
  QString shownImageName() const { return shownImage_; }

  void prepareForReuse() override;

 protected:
  void layoutSubviews() override;

 private:
  void playTimerTriggered();
  void showFrame(int index);
  void showStill();
  void cancelPending();

  ui::ImageView* whiteSoundImageView_;
  ui::QZBadge* remarkBadge_;
  ui::ActivityIndicator* activityView_;
  double duration_ = 0;
  bool isLoading_ = false;
  bool isGroupMessage_ = false;
  bool animating_ = false;
  double playedSeconds_ = 0;
  QStringList frames_;
  QString shownImage_;
  std::vector<quint64> pending_;
};

}  // namespace screens
