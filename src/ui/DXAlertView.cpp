/*
 * Shows a service settings dialog with editable address and port fields, over a dimmed layer on
 * the key window's top screen. show() adds the dialog and the dim layer, then swings the dialog in
 * from above through moveTilted, which hides the real widget and animates a turned snapshot in its
 * place. dismissAlert() reverses this downward and deletes the dialog when the motion ends. The
 * buttons and the keys helper all lead to leftBtnClicked, rightBtnClicked or dismissAlert, which
 * run the caller's blocks after the dismissal has started; showing_ keeps a dismissal from acting
 * twice and stops a late end of the show motion.
 */
#include "ui/DXAlertView.h"

#include <QPainter>
#include <cmath>
#include <numbers>

#include "platform/LocalizedStrings.h"
#include "ui/Accessibility.h"
#include "ui/Animations.h"
#include "ui/Button.h"
#include "ui/Device.h"
#include "ui/DialogKeys.h"
#include "ui/Fonts.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TextField.h"
#include "ui/Window.h"

namespace ui {

namespace {

constexpr double kPi = std::numbers::pi;
// Swinging in from this tilt, falling out to that one (radians).
constexpr double kInTilt = -1.0 / (2.0 * kPi);
// In degrees, the dialog enters turned about -9.1 and leaves turned about 12.2, mirrored when it
// leaves by the left button.
constexpr double kOutTilt = 2.0 / (3.0 * kPi);
const QColor kTitleColor(56, 64, 71);
const QColor kCaptionColor(172, 172, 172);

QString localized(const char* key) { return QString::fromStdString(platform::localized(key)); }

// Builds one rounded row in the dialog, 260 wide at x 20: a 40-wide caption followed by a 204-wide
// field. Only the field is returned, and the caption also serves as the field's accessible label.
TextField* makeRow(QWidget* dialog, int y, const char* caption, const QString& text) {
  auto* box = new View(QRect(20, y, 260, 32), dialog);
  box->setBackgroundColor(Qt::white);
  box->setCornerRadius(5);
  box->setBorder(1, QColor(225, 228, 232));
  auto* label = new Label(QRect(8, 0, 40, 32), box);
  label->setText(localized(caption));
  label->setFont(systemFont(14));
  label->setTextColor(kCaptionColor);
  auto* field = new TextField(QRect(48, 0, 204, 32), box);
  field->setText(text);
  field->setFont(systemFont(14));
  field->setTextColor(kCaptionColor);
  field->setClearButtonShown(true);
  field->setAccessibilityLabel(localized(caption));
  return field;
}

// Both dialog buttons share this look, and their title is always the localized "Confirm".
Button* makeConfirmButton(QWidget* dialog, const QRect& frame) {
  const EdgeInsets caps{5, 5, 5, 5};
  auto* button = new Button(ButtonType::Custom, dialog);
  button->setFrame(frame);
  button->setBackgroundImage(Image::named("QZButton1").resizableImage(caps));
  button->setBackgroundImage(Image::named("QZButton_pressed").resizableImage(caps), ControlStateHighlighted);
  const QString title = localized("Confirm");
  button->setTitle(title);
  button->setTitleColor(Qt::white);
  button->titleLabel()->setFont(boldSystemFont(14));
  button->setCornerRadius(3);
  button->setClipsToBounds(true);
  button->setAccessibleName(title);
  return button;
}

}  // namespace

// A picture of the dialog drawn turned, standing in for it while it moves
// (widgets themselves do not turn).
class DXAlertView::Tilted : public QWidget {
 public:
  Tilted(QWidget* host, QPixmap picture) : QWidget(host), picture_(std::move(picture)) {
    // The picture takes no clicks, so input reaches whatever lies beneath it while it moves.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // It covers the whole host, so the turned picture is not clipped to the dialog's own bounds.
    setGeometry(host->rect());
    QWidget::show();
    raise();
  }
  void place(const QRectF& frame, double radians) {
    frame_ = frame;
    radians_ = radians;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::Antialiasing);
    // Turns about the frame's centre: translate there, rotate (Qt takes degrees), then draw the
    // picture centred on the origin.
    p.translate(frame_.center());
    p.rotate(radians_ * 180.0 / kPi);
    p.drawPixmap(QRectF(-frame_.width() / 2, -frame_.height() / 2, frame_.width(), frame_.height()), picture_,
                 QRectF(picture_.rect()));
  }

 private:
  QPixmap picture_;
  QRectF frame_;
  double radians_ = 0;
};

DXAlertView::DXAlertView(const QString&, const QString& leftButtonTitle, const QString&, const QString& severIPTest,
                         const QString& severPortTest, const Defaults& defaults)
    : View(QRect(0, 0, kAlertWidth, kAlertHeight)) {
  setObjectName("DXAlertView");
  setBackgroundColor(Qt::white);
  setCornerRadius(5);

  alertTitleLabel_ = new Label(QRect(0, 14, kAlertWidth, 27), this);
  alertTitleLabel_->setText(localized("Service Setting"));
  alertTitleLabel_->setTextAlignment(Qt::AlignHCenter);
  alertTitleLabel_->setFont(boldSystemFont(20));
  alertTitleLabel_->setTextColor(kTitleColor);

  // An empty address or port from the caller shows the default instead.
  serverIPTf_ = makeRow(this, 52, "IP:", severIPTest.isEmpty() ? defaults.address : severIPTest);
  serverPortTf_ = makeRow(this, 90, "Port:", severPortTest.isEmpty() ? defaults.port : severPortTest);

  // A non-empty left title gives two 107-wide buttons, the second at 38 + 107 + 10 = 155;
  // otherwise a single 160-wide button sits at x 70.
  if (!leftButtonTitle.isEmpty()) {
    leftBtn_ = makeConfirmButton(this, QRect(38, 130, 107, 40));
    leftBtn_->addTarget(TouchUpInside, [this](Control*) { leftBtnClicked(); });
    rightBtn_ = makeConfirmButton(this, QRect(38 + 107 + 10, 130, 107, 40));
  } else {
    rightBtn_ = makeConfirmButton(this, QRect(70, 130, 160, 40));
  }
  rightBtn_->addTarget(TouchUpInside, [this](Control*) { rightBtnClicked(); });

  closeBtn_ = new Button(ButtonType::Custom, this);
  closeBtn_->setFrame(QRect(kAlertWidth - 32, 0, 32, 32));
  closeBtn_->setImage(Image::named("btn_close_normal.png"));
  closeBtn_->setImage(Image::named("btn_close_selected.png"), ControlStateHighlighted);
  closeBtn_->setAccessibleName(localized("Close"));
  closeBtn_->addTarget(TouchUpInside, [this](Control*) { dismissAlert(); });
  // The keys helper gets one callback that closes the dialog and one that acts as the right
  // button.
  keys_ = new DialogKeys(
      this, [this] { dismissAlert(); }, [this] { rightBtnClicked(); });
}

DXAlertView::~DXAlertView() {
  // The dim layer is a child of the screen, not of the dialog, so it has to be removed on its own.
  if (backImageView_) backImageView_->deleteLater();
}

Screen* DXAlertView::appRootViewController() {
  Window* window = Window::keyWindow();
  return window ? window->topScreen() : nullptr;
}

void DXAlertView::moveTilted(const QRect& from, double fromAngle, const QRect& to, double toAngle, Easing easing,
                             std::function<void()> done) {
  QWidget* host = parentWidget();
  // Without animations or a host the motion is skipped and done runs at once, so the caller's end
  // step still places or removes the dialog.
  if (!Animations::enabled() || !host) {
    done();
    return;
  }
  // The snapshot is grabbed before the dialog is hidden, so it shows the dialog as it looks now;
  // the real widget stays hidden until done shows or deletes it.
  auto* tilted = new Tilted(host, grab());
  QWidget::hide();
  animate(
      tilted, kMoveSeconds,
      [tilted, from, fromAngle, to, toAngle](double t) {
        // A straight mix by the eased t: at t 0.5, y from -200 to 100 gives -50. The size stays
        // the start size.
        auto mix = [t](double a, double b) { return a + (b - a) * t; };
        tilted->place(QRectF(mix(from.x(), to.x()), mix(from.y(), to.y()), from.width(), from.height()),
                      mix(fromAngle, toAngle));
      },
      [tilted, done = std::move(done)] {
        tilted->deleteLater();
        done();
      },
      easing);
}

void DXAlertView::show() {
  Screen* top = appRootViewController();
  if (!top) return;
  ui::addSubview(top, this);
  // The dim layer is made at most once per showing; dismissal deletes it and clears the pointer,
  // so a later show makes a new one.
  if (!backImageView_) {
    backImageView_ = new View(top->rect(), top);
    backImageView_->setBackgroundColor(QColor(0, 0, 0, static_cast<int>(kDimming * 255)));
    setAutoresizingMask(backImageView_, FlexibleWidth | FlexibleHeight);
  }
  // The dim layer is raised before the dialog, so the dialog ends up above it.
  backImageView_->QWidget::show();
  backImageView_->raise();
  const int x = (top->width() - kAlertWidth) / 2;
  // The dialog starts just above the top edge, fully out of view.
  const QRect start(x, -kAlertHeight, kAlertWidth, kAlertHeight);
  const QRect end(x, (top->height() - Device::kScreenWidth) / 2, kAlertWidth, kAlertHeight);
  setFrame(start);
  QWidget::show();
  raise();
  showing_ = true;
  keys_->start(nullptr);
  announceAlert(this);
  // The QPointer and the showing_ check drop the end step if the dialog was deleted or dismissed
  // while swinging in, so a dismissed dialog is not shown again.
  QPointer<DXAlertView> self(this);
  moveTilted(start, kInTilt, end, 0.0, Easing::In, [self, end] {
    if (!self || !self->showing_) return;
    self->setFrame(end);
    self->QWidget::show();
    self->raise();
    self->serverIPTf_->becomeFirstResponder();
  });
}

void DXAlertView::dismissAlert() {
  // Only the first call acts; later calls return, so the blocks run once.
  if (!showing_) return;
  showing_ = false;
  keys_->stop();
  serverIPTf_->resignFirstResponder();
  serverPortTf_->resignFirstResponder();
  if (backImageView_) backImageView_->deleteLater();
  backImageView_ = nullptr;
  QWidget* host = parentWidget();
  const QRect from = frame();
  // The dialog falls to the host's bottom edge and ends just out of view.
  const QRect to(from.x(), host ? host->height() : from.bottom(), from.width(), from.height());
  QPointer<DXAlertView> self(this);
  moveTilted(from, 0.0, to, leftLeave_ ? -kOutTilt : kOutTilt, Easing::Out, [self] {
    if (!self) return;
    self->QWidget::hide();
    self->deleteLater();
  });
  // The dismiss block runs right away, before the fall ends and the dialog is deleted.
  if (dismissBlock) dismissBlock();
}

void DXAlertView::leftBtnClicked() {
  // leftLeave_ is set before dismissing because dismissAlert reads it to choose the tilt.
  leftLeave_ = true;
  dismissAlert();
  if (leftBlock) leftBlock();
}

void DXAlertView::rightBtnClicked() {
  leftLeave_ = false;
  dismissAlert();
  if (!rightBlock) return;
  // The delegate hears the entered address and port only when a right block is set. The fields can
  // still be read because the dialog is deleted only when the fall ends.
  rightBlock();
  if (delegate_) delegate_->didFinishedEntry(*this, serverIPTf_->text(), serverPortTf_->text());
}

}  // namespace ui
