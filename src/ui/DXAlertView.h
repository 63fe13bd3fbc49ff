#pragma once
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <functional>

#include "ui/Animations.h"
#include "ui/GuardedDelegate.h"
#include "ui/View.h"

namespace ui {

class Button;
class DialogKeys;
class DXAlertView;
class Label;
class Screen;
class TextField;

// Told the two texts when the dialog's right button closes it.
class DXAlertViewDelegate {
 public:
  virtual ~DXAlertViewDelegate() = default;
  virtual void didFinishedEntry(DXAlertView& caller, const QString& serverIP, const QString& serverPort) = 0;
};

// A small dialog (300 x 180) for a server's address and port: the title
// "Service Setting", an "IP:" row and a "Port:" row, one or two "Confirm"
// buttons and a close button, over the top screen dimmed behind it. It
// swings in from above, tilted, and falls out below, tilted to the side of
// the button that closed it; it deletes itself once gone.
class DXAlertView : public View {
  Q_OBJECT
 public:
  static constexpr int kAlertWidth = 300;
  static constexpr int kAlertHeight = 180;
  static constexpr double kMoveSeconds = 0.35;
  static constexpr double kDimming = 0.6;

  // The texts the fields show when the given ones are empty (the caller's
  // built-in server address and port).
  struct Defaults {
    QString address;
    QString port;
  };

  // The title and the button titles are taken but not shown: the dialog
  // always says "Service Setting" and "Confirm". Without a left title only
  // the right button shows.
  DXAlertView(const QString& title, const QString& leftButtonTitle, const QString& rightButtonTitle,
              const QString& severIPTest, const QString& severPortTest, const Defaults& defaults);
  ~DXAlertView() override;

  static int alertWidth() { return kAlertWidth; }
  static int alertHeight() { return kAlertHeight; }

  // Each optional.
  std::function<void()> leftBlock;
  std::function<void()> rightBlock;
  std::function<void()> dismissBlock;
  // Not owned.
  void setDelegate(DXAlertViewDelegate* delegate) { delegate_ = delegate; }

  Label* alertTitleLabel() const { return alertTitleLabel_; }
  TextField* serverIPTf() const { return serverIPTf_; }
  TextField* serverPortTf() const { return serverPortTf_; }
  // Null when the dialog has only one button.
  Button* leftBtn() const { return leftBtn_; }
  Button* rightBtn() const { return rightBtn_; }
  Button* closeBtn() const { return closeBtn_; }
  // The dimming view behind the dialog while it shows.
  View* backImageView() const { return backImageView_; }
  bool isShowing() const { return showing_; }

  // The screen the dialog goes over: the key window's root screen, or the
  // top-most screen presented over it.
  static Screen* appRootViewController();
  // Puts the dialog over that screen and gives the address field the focus.
  void show();
  // Takes the dialog away (falling to the right unless the left button
  // closed it), then runs dismissBlock. Escape does this too; Return presses
  // the right button.
  void dismissAlert();
  void leftBtnClicked();
  void rightBtnClicked();

 private:
  class Tilted;
  void moveTilted(const QRect& from, double fromAngle, const QRect& to, double toAngle, Easing easing,
                  std::function<void()> done);

  // The screen it was shown for, which may go first.
  GuardedDelegate<DXAlertViewDelegate> delegate_;
  Label* alertTitleLabel_ = nullptr;
  TextField* serverIPTf_ = nullptr;
  TextField* serverPortTf_ = nullptr;
  Button* leftBtn_ = nullptr;
  Button* rightBtn_ = nullptr;
  Button* closeBtn_ = nullptr;
  QPointer<View> backImageView_;
  DialogKeys* keys_ = nullptr;
  bool leftLeave_ = false;
  bool showing_ = false;
};

}  // namespace ui
