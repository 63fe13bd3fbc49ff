#pragma once
#include <QAccessible>

class QWidget;

namespace ui {

// The kit's accessible interfaces: every kit control tells assistive
// technology (AT-SPI on the desktop) its role, its name and its state, as
// Qt's own widgets do. Buttons are push buttons, switches and picker boxes
// check boxes, table rows list items, labels static text, alerts and sheets
// dialogs; their names come from the accessible name a screen gives them or
// else from what they show (the title, the row's text). Installed once, by
// the first kit view made.
void installAccessibility();

// The role a screen gives one of its views where the kit's default says
// less: a button that is a page tab, a button that is an on/off toggle (its
// selected state then reads as checked), a view that is a menu.
void setAccessibleRole(QWidget* view, QAccessible::Role role);
// The role set with setAccessibleRole, or NoRole.
QAccessible::Role assignedAccessibleRole(const QWidget* view);

// Tells assistive technology that an alert came up (so a screen reader reads it).
void announceAlert(QWidget* alert);
// Tells assistive technology that a notice shows a text, new or replaced
// ("You may not open this folder."), so a screen reader says it.
void announceNotice(QWidget* notice);

// A view that is pressed as a whole, though it is no control (a label that
// is a link): assistive technology's press action and the keyboard call it.
class Pressable {
 public:
  virtual ~Pressable() = default;
  virtual void press() = 0;
};

}  // namespace ui
