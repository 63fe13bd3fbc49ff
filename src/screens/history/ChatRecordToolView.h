#pragma once
#include <QRect>

#include "ui/View.h"

namespace ui {
class Button;
class Label;
}  // namespace ui

namespace screens {

// The history viewer's page bar: first, previous, page label, next and last,
// 45 points high whatever height it is given. It has no behaviour of its
// own: its owner adds the buttons' actions, fills the label and swaps the
// pictures of disabled buttons. The property names are the bar's own:
// `nextButton` goes back a page and `proButton` forward.
class ChatRecordToolView : public ui::View {
  Q_OBJECT
 public:
  static constexpr int kHeight = 45;
  // The buttons' tags, which tell the owner's one action which was pressed.
  static constexpr int kFirstTag = 21;
  static constexpr int kPreviousTag = 22;
  static constexpr int kNextTag = 23;
  static constexpr int kLastTag = 24;

  explicit ChatRecordToolView(const QRect& frame, QWidget* parent = nullptr);

  ui::Button* firstButton() const { return firstButton_; }
  ui::Button* nextButton() const { return nextButton_; }
  ui::Label* pageLable() const { return pageLable_; }
  ui::Button* proButton() const { return proButton_; }
  ui::Button* lastButton() const { return lastButton_; }

  // The picture family of a button by its tag ("firstbtn", "probtn",
  // "nextbtn", "lastbtn"): "1" enabled, "2" disabled.
  static QString pictureFamily(int tag);
  // The button of the tag when it acts, else the nearest that does (those
  // after it first, then those before); null when none acts.
  ui::Button* buttonTakingFocusFor(int tag) const;

 private:
  ui::Button* makeButton(int tag, const QString& accessibleName, const QRect& frame);

  ui::Button* firstButton_ = nullptr;
  ui::Button* nextButton_ = nullptr;
  ui::Label* pageLable_ = nullptr;
  ui::Button* proButton_ = nullptr;
  ui::Button* lastButton_ = nullptr;
};

}  // namespace screens
