/*
 * Lays out one row of a grouped table as a grey caption with an editable text field beside it. The
 * constructor styles the inherited text label and adds the field to the content view.
 * setTextContent stores the caption text and asks for a new layout. layoutSubviews then sizes the
 * label to that text and gives the field the rest of the row.
 */
#include "screens/settings/BussinessWorkEditedCell.h"

#include <QtMath>
#include <algorithm>

#include "ui/ColorWithHexString.h"
#include "ui/Device.h"
#include "ui/Fonts.h"
#include "ui/Label.h"
#include "ui/RectSize.h"
#include "ui/TextField.h"

namespace screens {

BussinessWorkEditedCell::BussinessWorkEditedCell(ui::CellStyle style, const QString& reuseIdentifier,
                                                 QWidget* parent)
    : ui::BaseGroupedTableCell(style, reuseIdentifier, parent) {
  textLabel()->setTextColor(ui::colorWithHex("#aaaaaa", 1));
  textLabel()->setBackgroundColor(Qt::transparent);
  textLabel()->setFont(ui::systemFont(14));
  contentTF_ = new ui::TextField(contentView());
  contentTF_->setObjectName("contentTF");
  contentTF_->setTextColor(ui::colorWithHex("#191919", 1));
  contentTF_->setBackgroundColor(Qt::transparent);
  contentTF_->setBorderStyle(ui::TextField::BorderStyle::None);
  contentTF_->setFont(ui::systemFont(14));
  contentTF_->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void BussinessWorkEditedCell::setTextContent(const QString& text) {
  textContent_ = text;
  setNeedsLayout();
}

// The label width comes from measuring textContent_, not from the label's own text, so
// setTextContent must be called for the width to follow the caption.
void BussinessWorkEditedCell::layoutSubviews() {
  ui::BaseGroupedTableCell::layoutSubviews();
  const int height = contentView()->height();
  const int width = contentView()->width();
  textLabel()->setNumberOfLines(0);
  textLabel()->setLineBreakMode(ui::LineBreakMode::TruncatingTail);
  // As wide as the text measures, within the screen's width.
  const int labelWidth =
      textContent_.isEmpty()
          ? 0
          : std::min(ui::Device::kScreenWidth,
                     qCeil(ui::labelSizeWithWidth(textContent_, ui::Device::kScreenWidth, ui::systemFont(14)).width()));
  textLabel()->setFrame(QRect(kLabelX, 0, labelWidth, height));
  // Example: a caption measuring 52.3 points wide gives labelWidth 53, so the field starts at 10 +
  // 53 + 10 = 73. An empty caption gives width 0, and the field starts at 20.
  const int fieldX = kLabelX + labelWidth + kFieldGap;
  // std::max keeps the field width at 0 instead of negative when the label reaches past the
  // content view's width.
  contentTF_->setFrame(QRect(fieldX, 0, std::max(0, width - fieldX), height));
}

}  // namespace screens
