#pragma once
#include <functional>

class QWidget;

namespace ui {

// A view that is no control (a row's avatar, a failure mark, a file piece)
// made a button for the keyboard and assistive technology: while pressable,
// Tab reaches it, Space and Return press it, and a screen reader reads it
// as a button by its accessible name and presses it. Taps stay the view's
// own gestures. `press` runs on each press.
void makePressable(QWidget* view, std::function<void()> press);
// Turns the button on or off (off: a picture again, out of the Tab order).
void setPressable(QWidget* view, bool pressable);
bool isPressable(const QWidget* view);
// Presses the view as the keyboard does; false when it is no button now.
bool pressView(QWidget* view);

}  // namespace ui
