#pragma once
#include <QStringList>
#include <functional>
#include <vector>

#include <QPointer>

#include "ui/View.h"
#include "ui/WindowOverlay.h"

namespace ui {

class ActionSheet;
class Button;
class DialogKeys;

// What an action sheet tells its delegate. Every method is optional.
class ActionSheetDelegate {
 public:
  virtual ~ActionSheetDelegate() = default;
  virtual void actionSheetClickedButtonAtIndex(ActionSheet&, int /*buttonIndex*/) {}
  virtual void actionSheetDidDismissWithButtonIndex(ActionSheet&, int /*buttonIndex*/) {}
};

// The platform's action sheet: a list of choices rising from the bottom of
// the window. The destructive button comes first (index 0) when there is
// one, then the other buttons, then the cancel button last. A tap on the
// dimmed area counts as the cancel button. The sheet deletes itself once
// gone. A sheet whose choices act on a screen belongs to it (its owner):
// when the owner goes, the sheet goes too and its choices act on nothing.
class ActionSheet : public View, public WindowOverlay {
  Q_OBJECT
 public:
  ActionSheet(const QString& title, ActionSheetDelegate* delegate, const QString& cancelButtonTitle,
              const QString& destructiveButtonTitle, const QStringList& otherButtonTitles);

  std::function<void(ActionSheet&, int)> onClicked;

  // The object the choices act on; a delegate that is an object is the
  // owner unless another is set. Gone, it takes the sheet with it.
  void setOwner(QObject* owner);

  QString title() const { return title_; }
  int numberOfButtons() const { return titles_.size(); }
  QString buttonTitleAtIndex(int index) const;
  int cancelButtonIndex() const { return cancelIndex_; }
  int destructiveButtonIndex() const { return destructiveIndex_; }
  int firstOtherButtonIndex() const;

  // Shows the sheet over the window that holds `view` (the key window when null).
  void showInView(QWidget* view);
  bool isShowing() const { return showing_; }
  void dismissWithClickedButtonIndex(int index, bool animated);
  void tapButtonAtIndex(int index);
  // Return presses the choice that has the focus and nothing else: the
  // sheet shows with the focus on itself, and Tab reaches the choices.
  Button* buttonAtIndex(int index) const;
  // Escape: the cancel button, or away without a choice.
  void pressEscape();

  static std::vector<ActionSheet*> visibleSheets();

  // WindowOverlay: away without a word to the delegate or onClicked.
  void closeOverlay() override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void layoutSubviews() override;

 private:
  QString title_;
  ActionSheetDelegate* delegate_;
  QStringList titles_;
  int cancelIndex_ = -1;
  int destructiveIndex_ = -1;
  View* panel_;
  View* cancelPanel_;
  std::vector<Button*> buttons_;
  bool showing_ = false;
  DialogKeys* keys_;
  // Set once an owner is: the choices act only while it lives.
  bool owned_ = false;
  QPointer<QObject> owner_;
  QMetaObject::Connection ownerGone_;
};

}  // namespace ui
