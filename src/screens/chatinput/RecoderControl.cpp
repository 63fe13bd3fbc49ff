/*
 * Drives the panel shown while a voice clip records: a rounded dark square, built on first use,
 * with the speech-box image, a level image picked from eight preloaded pictures, a time line and a
 * tip line. Showing it in a view centres it there, 50 points above the middle; later calls put it
 * back at that remembered spot. Every change of visibility goes through setPanelAlpha, which keeps
 * the widget alpha, the opacity effect and the hidden flag in step. The counter fade_ lets a new
 * show abandon a pending warning fade, and fading_ stops a hide from cutting that fade short.
 */
#include "screens/chatinput/RecoderControl.h"

#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>

#include "core/UserTexts.h"
#include "data/MultimediaManager.h"
#include "platform/LocalizedStrings.h"
#include "screens/looks/LocalizedText.h"
#include "ui/Animations.h"
#include "ui/ColorWithHexString.h"
#include "ui/Delays.h"
#include "ui/Fonts.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/View.h"

namespace screens {

namespace texts = core::texts;

namespace {

// The tip's background, partly transparent, while the finger is in the cancel zone or a warning
// shows.
const QColor kWarningRed = QColor::fromRgbF(0.8f, 0.0f, 0.0f, 0.6f);

}  // namespace

// The images are stored in index order, and levelIndex indexes straight into this list, so the
// list must hold exactly kLevelImages entries.
RecoderControl::RecoderControl(data::MultimediaManager& media) : media_(media) {
  static const char* const kNames[kLevelImages] = {"recoder.png",  "recoder1.png", "recoder2.png", "recoder3.png",
                                                   "recoder4.png", "recoder5.png", "recoder6.png", "recoder7.png"};
  for (const char* name : kNames) imageArray_.push_back(ui::Image::named(name));
}

// Until its first show the panel has no parent, so it is deleted here; if a parent has already
// destroyed it, the QPointer reads null and the delete does nothing.
RecoderControl::~RecoderControl() { delete mRecordInProgressView_.data(); }

// Maps -40 dB to 0 and 0 dB to a tenth of the image height, truncated: for a 61-point image, -20
// dB gives 0.5 × 61 / 10 = 3.05, so index 3, and 0 dB gives 6; any result past the last image is
// held at 7.
int RecoderControl::levelIndex(float power, double imageHeight) {
  const float fraction = (power + 40.0f) / 40.0f;
  const int index = static_cast<int>(fraction * imageHeight / 10.0);
  // Readings below the floor would point before the first image.
  return std::clamp(index, 0, kLevelImages - 1);
}

// Built without a parent; showRecordViewInView gives it one. The label helper gives the time and
// tip lines one look, and their first frames match setTip's one-line layout.
void RecoderControl::buildPanel() {
  auto* panel = new ui::View(QRect(0, 0, kPanelSide, kPanelSide));
  panel->setBackgroundColor(QColor(0, 0, 0, 153));
  panel->setCornerRadius(5);
  panel->setClipsToBounds(true);
  // Touches go to the record button underneath.
  panel->setUserInteractionEnabled(false);

  auto* box = new ui::ImageView(ui::Image::named("icon_speechBox.png"), panel);
  box->setFrame(ui::makeRect(42.5, 30, 108, 108));
  mForegroundMaskView_ = new ui::ImageView(imageArray_[0], panel);
  mForegroundMaskView_->setFrame(ui::makeRect(82.5, 38, 26, 61));

  auto label = [panel](double x, double y, double w, double h, double fontSize) {
    auto* l = new ui::Label(ui::makeRect(x, y, w, h), panel);
    l->setBackgroundColor(Qt::transparent);
    l->setFont(ui::boldSystemFont(fontSize));
    l->setTextColor(ui::colorWithHex("#aaaaaa", 1.0));
    l->setTextAlignment(Qt::AlignCenter);
    return l;
  };
  mRecordTimeLabel_ = label(4, 140, 185, 30, 14);
  mRecordTipLabel_ = label(15, 164, 163, 17, 12);

  // The effect is what fades the drawn panel together with its children; panelAlpha reads the
  // value back from it.
  opacity_ = new QGraphicsOpacityEffect(panel);
  opacity_->setOpacity(1.0);
  panel->setGraphicsEffect(opacity_);
  mRecordInProgressView_ = panel;
}

// Does nothing before the panel exists, so a caller may hide or fade before the first show.
void RecoderControl::setPanelAlpha(double alpha) {
  if (!mRecordInProgressView_) return;
  mRecordInProgressView_->setAlpha(alpha);
  opacity_->setOpacity(alpha);
  // Hidden at zero, so the panel takes no touches; a panel not yet placed
  // anywhere stays as it is.
  if (mRecordInProgressView_->parentWidget()) mRecordInProgressView_->setVisible(alpha > 0);
}

double RecoderControl::panelAlpha() const {
  if (!mRecordInProgressView_ || mRecordInProgressView_->isHidden()) return 0;
  return opacity_->opacity();
}

void RecoderControl::placePanel() {
  mRecordInProgressView_->setFrame(QRect(mMicroX_, mMicroY_, kPanelSide, kPanelSide));
}

void RecoderControl::setTipWarning(bool warning) {
  if (warning) {
    mRecordTipLabel_->setCornerRadius(5);
    mRecordTipLabel_->setBackgroundColor(kWarningRed);
  } else {
    mRecordTipLabel_->setBackgroundColor(Qt::transparent);
  }
}

void RecoderControl::showRecordViewInView(QWidget* view) {
  if (!mRecordInProgressView_) buildPanel();
  if (!view) return;
  // Raising the counter makes the pending warning timer and the animation callbacks see an old
  // number and stop.
  ++fade_;  // a fade under way ends here
  fading_ = false;
  ui::removeFromSuperview(mRecordInProgressView_);
  // Example: in a 393×800 view the panel goes to x = (393 − 193) / 2 = 100 and y = (800 − 193) / 2
  // − 50 = 253.5, truncated to 253.
  mMicroX_ = static_cast<int>((view->width() - kPanelSide) / 2.0);
  mMicroY_ = static_cast<int>((view->height() - kPanelSide) / 2.0 - kAboveCentre);
  placePanel();
  setTipWarning(false);
  mRecordTimeLabel_->setText(QString::asprintf("0:%02d", 0));
  setTip(localizedText(texts::kMovedToHereToCancel));
  // The panel is added again and raised on every show, so it draws above any widget the view has
  // gained since.
  ui::addSubview(view, mRecordInProgressView_);
  mRecordInProgressView_->raise();
  setPanelAlpha(1);
}

void RecoderControl::hideRecordViewInView(QWidget*) {
  if (!mRecordInProgressView_) return;
  // The view argument is not used; the panel goes back to the spot of the last show.
  placePanel();
  // A warning fade keeps the panel readable until it has run.
  if (!fading_) setPanelAlpha(0);
}

void RecoderControl::showCancelRecordViewInView(QWidget* view, bool outside) {
  // Once the recording has stopped, tip changes are dropped, so a late drag cannot bring the panel
  // back.
  if (!view || !mRecordInProgressView_ || !media_.isAudioRecorderWorking()) return;
  setTipWarning(outside);
  setTip(localizedText(outside ? texts::kLoosenToCancel : texts::kMovedToHereToCancel));
  placePanel();
  setPanelAlpha(1);
}

void RecoderControl::showWarningLabelWithAnimation() {
  if (!mRecordInProgressView_) return;
  setTipWarning(true);
  // This fade's number. Each callback below compares it with fade_ and gives up once a show or
  // another warning has started a newer one.
  const int fade = ++fade_;
  fading_ = true;
  ui::after(mRecordInProgressView_, kWarningDelay, [this, fade] {
    if (fade != fade_) return;
    // With animations off, the panel drops to zero as soon as the delay has passed.
    if (!ui::Animations::enabled()) {
      fading_ = false;
      setPanelAlpha(0);
      return;
    }
    auto* animation = new QVariantAnimation(mRecordInProgressView_);
    // The fade starts from the current opacity, so a panel that is already dimmed goes on fading
    // from there.
    animation->setStartValue(panelAlpha());
    animation->setEndValue(0.0);
    animation->setDuration(static_cast<int>(kWarningFade * 1000));
    animation->setEasingCurve(QEasingCurve::Linear);
    QObject::connect(animation, &QVariantAnimation::valueChanged, animation, [this, fade](const QVariant& value) {
      if (fade == fade_) setPanelAlpha(value.toDouble());
    });
    QObject::connect(animation, &QVariantAnimation::finished, animation, [this, fade] {
      if (fade != fade_) return;
      fading_ = false;
      setPanelAlpha(0);
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
  });
}

void RecoderControl::setLableText(const QString& text) { setTip(text); }

// A tip wider than its line ("A recording can be up to 60 seconds long.")
// takes two lines across the panel, and the time moves up under the box.
void RecoderControl::setTip(const QString& text) {
  if (!mRecordTipLabel_) return;
  mRecordTipLabel_->setText(text);
  const QFontMetricsF metrics(mRecordTipLabel_->font());
  // 163 is the width of the one-line label; text that fits it keeps the default frames.
  if (metrics.horizontalAdvance(text) <= 163) {
    mRecordTipLabel_->setNumberOfLines(1);
    mRecordTipLabel_->setFrame(ui::makeRect(15, 164, 163, 17));
    mRecordTimeLabel_->setFrame(ui::makeRect(4, 140, 185, 30));
    return;
  }
  // Both lines as the font lays them out, at the panel's foot.
  const QRectF laidOut = metrics.boundingRect(QRectF(0, 0, 185, 1000), Qt::TextWordWrap, text);
  // `lines` holds the wrapped text's height in points, rounded up: 30.2 gives 31, which puts the
  // tip at y = 193 − 2 − 31 = 160 and the 18-point time line at 142.
  const int lines = static_cast<int>(std::ceil(laidOut.height()));
  mRecordTipLabel_->setNumberOfLines(2);
  mRecordTipLabel_->setFrame(QRect(4, kPanelSide - 2 - lines, 185, lines));
  mRecordTimeLabel_->setFrame(QRect(4, kPanelSide - 2 - lines - 18, 185, 18));
}

void RecoderControl::setTimeText(const QString& text) {
  if (mRecordTimeLabel_) mRecordTimeLabel_->setText(text);
}

void RecoderControl::showAnimation(float power) {
  if (!mForegroundMaskView_) return;
  // levelIndex takes the height of the image shown now, so the scale follows whichever picture is
  // in place.
  const double height = mForegroundMaskView_->image().height();
  mForegroundMaskView_->setImage(imageArray_[static_cast<std::size_t>(levelIndex(power, height))]);
}

}  // namespace screens
