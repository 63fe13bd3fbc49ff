/*
 * Makes a new light grey view on each call, for the caller to parent.
 */
#include "screens/looks/SelectedRowBackground.h"

#include <QColor>

#include "ui/View.h"

namespace screens {

ui::View* selectedBackground() {
  auto* view = new ui::View;
  view->setBackgroundColor(QColor(235, 235, 235));
  return view;
}

}  // namespace screens
