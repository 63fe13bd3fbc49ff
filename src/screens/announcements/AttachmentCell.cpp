/*
 * Lays out a file row: a 32-point icon and a single-line name, with any detail label hidden.
 */
#include "screens/announcements/AttachmentCell.h"

#include "ui/Fonts.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace screens::announcements {

AttachmentCell::AttachmentCell(ui::CellStyle style, const QString& reuseIdentifier, QWidget* parent)
    : ui::GroupedTableCell(style, reuseIdentifier, parent) {
  textLabel()->setFont(ui::systemFont(14));
}

void AttachmentCell::layoutSubviews() {
  ui::GroupedTableCell::layoutSubviews();
  const QRect content = contentView()->rect();
  // Example: a 44-point content height puts the icon at y 6 and the name at y 12.
  imageView()->setFrame(QRect(17, (content.height() - 32) / 2, 32, 32));
  textLabel()->setFrame(QRect(62, content.height() / 2 - 10, content.width() - 62, 20));
  if (detailTextLabel()) detailTextLabel()->hide();
}

}  // namespace screens::announcements
