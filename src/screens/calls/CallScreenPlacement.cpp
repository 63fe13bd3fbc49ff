/*
 * Shows a call screen over an anchor's whole window and takes it away again, tracking it through a
 * guarded pointer.
 */
#include "screens/calls/CallScreenPlacement.h"

namespace screens {

void placeCallScreen(QWidget* anchor, rtcsdk::CallViewController& screen, QPointer<QWidget>& shown) {
  auto* widget = dynamic_cast<QWidget*>(&screen);
  QWidget* top = anchor ? anchor->window() : nullptr;
  if (!widget || !top) return;
  // Any earlier screen is hidden and unparented before the new one is shown.
  takeAwayCallScreen(shown);
  shown = widget;
  widget->setParent(top);
  widget->setGeometry(top->rect());
  widget->show();
  widget->raise();
  screen.load();
}

void takeAwayCallScreen(QPointer<QWidget>& shown) {
  if (!shown) return;
  shown->hide();
  shown->setParent(nullptr);
  shown = nullptr;
}

}  // namespace screens
