/*
 * Builds a hidden notice label over a parent widget, and later fills it from the string table and
 * shows it.
 */
#include "screens/chat/CameraNotice.h"

#include "screens/looks/LocalizedText.h"
#include "ui/Accessibility.h"
#include "ui/Fonts.h"
#include "ui/Label.h"

namespace screens {

ui::Label* makeCameraNotice(QWidget* parent) {
  auto* notice = new ui::Label(QRect(), parent);
  notice->setTextColor(Qt::white);
  notice->setFont(ui::boldSystemFont(16));
  notice->setTextAlignment(Qt::AlignCenter);
  notice->setNumberOfLines(0);
  ui::setAccessibleRole(notice, QAccessible::Notification);
  notice->hide();
  return notice;
}

void showCameraNotice(ui::Label* notice, const char* key) {
  notice->setText(localizedText(key));
  notice->show();
  // Raising puts the notice above its sibling widgets, such as a camera preview created earlier.
  notice->raise();
  // Only after the text is set, so the screen reader hears the new text.
  ui::announceNotice(notice);
}

}  // namespace screens
