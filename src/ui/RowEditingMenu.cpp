/*
 * Closing disconnects every item before hiding, so no choice acts, then deletes the menu later.
 */
#include "ui/RowEditingMenu.h"

#include <QAction>

namespace ui {

RowEditingMenu::RowEditingMenu(QWidget* window) : QMenu(window) { setObjectName("RowEditingMenu"); }

void RowEditingMenu::closeOverlay() {
  for (QAction* item : actions()) item->disconnect();
  hide();
  deleteLater();
}

}  // namespace ui
