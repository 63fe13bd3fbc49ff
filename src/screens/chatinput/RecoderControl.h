#pragma once
#include <QPointer>
#include <QString>
#include <vector>

#include "ui/Image.h"

class QGraphicsOpacityEffect;
class QWidget;

namespace data {
class MultimediaManager;
}

namespace ui {
class ImageView;
class Label;
class View;
}  // namespace ui

namespace screens {

// The square panel over the chat screen while a voice clip records: the
// microphone with a level image that follows the meter, the seconds
// recorded and a tip line (how to cancel, the red warning in the cancel
// zone, the final text of a refused recording). Not a view itself: the
// chat input area keeps one and shows it in its superview.
class RecoderControl {
 public:
  static constexpr int kPanelSide = 193;
  // The panel sits this far above the centre of the view it is shown in.
  static constexpr int kAboveCentre = 50;
  static constexpr int kLevelImages = 8;
  static constexpr double kWarningDelay = 0.5;
  static constexpr double kWarningFade = 1.0;

  // Asks `media` whether a recording runs.
  explicit RecoderControl(data::MultimediaManager& media);
  ~RecoderControl();
  RecoderControl(const RecoderControl&) = delete;
  RecoderControl& operator=(const RecoderControl&) = delete;

  // Builds the panel on the first call; with a view, puts it there at zero
  // seconds with the cancel tip, fully shown.
  void showRecordViewInView(QWidget* view);
  // Hides the panel (it stays in its superview).
  void hideRecordViewInView(QWidget* view);
  // The tip for the finger inside (false) or outside (true) the send zone;
  // nothing without a view, a panel or a running recording.
  void showCancelRecordViewInView(QWidget* view, bool outside);
  // Turns the tip red and fades the panel out after a moment.
  void showWarningLabelWithAnimation();
  void setLableText(const QString& text);
  void setTimeText(const QString& text);
  // Shows the level image for a meter reading in dB (-40 to 0).
  void showAnimation(float power);

  // The level image's index for a power and the height in points of the
  // image shown.
  static int levelIndex(float power, double imageHeight);

  // The panel and its parts (nullptr before the first show), for the input
  // area and tests.
  ui::View* panel() const { return mRecordInProgressView_; }
  ui::ImageView* levelView() const { return mForegroundMaskView_; }
  ui::Label* timeLabel() const { return mRecordTimeLabel_; }
  ui::Label* tipLabel() const { return mRecordTipLabel_; }
  int microX() const { return mMicroX_; }
  int microY() const { return mMicroY_; }
  // The panel's opacity as the person sees it (0 hidden, 1 shown).
  double panelAlpha() const;
  const std::vector<ui::Image>& imageArray() const { return imageArray_; }

 private:
  void buildPanel();
  void setPanelAlpha(double alpha);
  void placePanel();
  void setTipWarning(bool warning);
  void setTip(const QString& text);

  data::MultimediaManager& media_;
  QPointer<ui::View> mRecordInProgressView_;
  QPointer<ui::ImageView> mForegroundMaskView_;
  QPointer<ui::Label> mRecordTimeLabel_;
  QPointer<ui::Label> mRecordTipLabel_;
  QPointer<QGraphicsOpacityEffect> opacity_;
  int mMicroX_ = 0;
  int mMicroY_ = 0;
  std::vector<ui::Image> imageArray_;
  // Counts fades, so a show cancels the one under way.
  int fade_ = 0;
  bool fading_ = false;
};

}  // namespace screens
