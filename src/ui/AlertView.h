#pragma once
#include <QStringList>
#include <functional>
#include <vector>

#include <QPointer>

#include "ui/View.h"
#include "ui/WindowOverlay.h"

namespace ui {

class AlertView;
class Button;
class DialogKeys;
class Label;
class TextField;

// What an alert tells its delegate. Every method is optional.
class AlertViewDelegate {
 public:
  virtual ~AlertViewDelegate() = default;
  virtual void alertViewClickedButtonAtIndex(AlertView&, int /*buttonIndex*/) {}
  virtual void alertViewDidDismissWithButtonIndex(AlertView&, int /*buttonIndex*/) {}
};

enum class AlertViewStyle { Default = 0, SecureTextInput = 1, PlainTextInput = 2 };

// The platform's alert: a title, a message and buttons in a box over the
// dimmed window. The cancel button has index 0 when there is one; the other
// buttons follow in order. A tapped button tells the delegate (and
// onClicked), then the alert goes; it deletes itself once gone. An alert
// whose buttons act on a screen belongs to it (its owner): when the owner
// goes, the alert goes too and its buttons act on nothing.
class AlertView : public View, public WindowOverlay {
  Q_OBJECT
 public:
  AlertView(const QString& title, const QString& message, AlertViewDelegate* delegate,
            const QString& cancelButtonTitle, const QStringList& otherButtonTitles = {});

  std::function<void(AlertView&, int)> onClicked;

  // The object the buttons act on; a delegate that is an object is the
  // owner unless another is set. Gone, it takes the alert with it.
  void setOwner(QObject* owner);

  QString title() const { return title_; }
  QString message() const { return message_; }
  int addButtonWithTitle(const QString& title);
  int numberOfButtons() const { return static_cast<int>(buttons_.size()); }
  QString buttonTitleAtIndex(int index) const;
  int cancelButtonIndex() const { return cancelIndex_; }
  int firstOtherButtonIndex() const;
  AlertViewStyle alertViewStyle() const { return style_; }
  void setAlertViewStyle(AlertViewStyle style);
  // The text field of an input style (index 0), else nullptr.
  TextField* textFieldAtIndex(int index) const;
  // The button Escape presses, which leaves without doing anything: the
  // safe button when one was set, else the cancel button, or the only button.
  int escapeButtonIndex() const;
  // The button Return presses: on an input alert the first other button
  // (it takes what was typed), on every other alert the escape button, so
  // that Return never sends, removes or resends anything by itself.
  int defaultButtonIndex() const;
  // Where the cancel place holds a button that acts (the resend and dissolve
  // confirmations put "Confirm" first): the button that keeps things as
  // they are, which Escape and Return then press.
  void setSafeButtonIndex(int index) { safeIndex_ = index; }
  Button* buttonAtIndex(int index) const;

  // Shows the alert in `window` (the key window when null).
  void show(QWidget* window = nullptr);
  bool isShowing() const { return showing_; }
  // Takes the alert away as if that button had been tapped, without telling
  // the delegate of a click.
  void dismissWithClickedButtonIndex(int index, bool animated);
  // A tap on the button, as the user makes it.
  void tapButtonAtIndex(int index);
  // Escape: presses the escape button.
  void pressEscape();

  // The alerts on screen now, oldest first.
  static std::vector<AlertView*> visibleAlerts();

  // WindowOverlay: away without a word to the delegate or onClicked.
  void closeOverlay() override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void layoutSubviews() override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void rebuildButtons();

  QString title_;
  QString message_;
  AlertViewDelegate* delegate_;
  int cancelIndex_ = -1;
  QStringList titles_;
  std::vector<Button*> buttons_;
  View* box_;
  Label* titleLabel_;
  Label* messageLabel_;
  TextField* field_ = nullptr;
  AlertViewStyle style_ = AlertViewStyle::Default;
  bool showing_ = false;
  int safeIndex_ = -1;
  DialogKeys* keys_;
  // Set once an owner is: the buttons act only while it lives.
  bool owned_ = false;
  QPointer<QObject> owner_;
  QMetaObject::Connection ownerGone_;
};

}  // namespace ui
