#pragma once
#include <QMenu>

#include "ui/WindowOverlay.h"

namespace ui {

// A table row's editing menu ("Delete"), laid over the window of the table
// that opened it: it belongs to that window's session, so the account's
// end takes it away with the window's other overlays, choosing nothing.
class RowEditingMenu : public QMenu, public WindowOverlay {
 public:
  explicit RowEditingMenu(QWidget* window);

  // WindowOverlay: away at once; its items act on nothing any more.
  void closeOverlay() override;
};

}  // namespace ui
