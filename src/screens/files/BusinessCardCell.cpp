/*
 * Lays out a 44-point detail row: a grey title sized to its own text, a value label just after it,
 * and an optional fixed panel at the right edge. row() fills a reused or new cell through
 * setTextContent and setDetailContent. Each of those stores the text and asks for a new layout.
 * layoutSubviews then measures the stored title and places the three views from it. Only the
 * panel's visibility changes how much width the value gets.
 */
#include "screens/files/BusinessCardCell.h"

#include "screens/messages/labels/FaceLabel.h"
#include "ui/ColorWithHexString.h"
#include "ui/Device.h"
#include "ui/Fonts.h"
#include "ui/Label.h"
#include "ui/RectSize.h"

namespace screens {

namespace {
// Fixed size of the right-hand panel; layoutSubviews uses it for the panel's frame and subtracts
// its width from the value's when it shows.
constexpr int kPanelWidth = 66;
constexpr int kPanelHeight = 28;
}  // namespace

// The base is always built with the subtitle style, whatever style is passed in.
BusinessCardCell::BusinessCardCell(ui::CellStyle, const QString& reuseIdentifier, QWidget* parent)
    : ui::BaseGroupedTableCell(ui::CellStyle::Subtitle, reuseIdentifier, parent) {
  setSelectionStyle(ui::CellSelectionStyle::None);
  textLabel()->setTextColor(ui::colorWithHex("#aaaaaa", 1));
  textLabel()->setBackgroundColor(Qt::transparent);
  textLabel()->setFont(ui::systemFont(14));
  textLabel()->setNumberOfLines(0);
  panelView_ = new ui::View(QRect(0, 0, kPanelWidth, kPanelHeight), contentView());
  panelView_->setBackgroundColor(Qt::transparent);
  messageLabel_ = new FaceLabel(contentView());
  messageLabel_->setUpFaces();
  messageLabel_->setBackgroundColor(Qt::transparent);
  messageLabel_->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  messageLabel_->setLineBreakMode(ui::LineBreakMode::WordWrap);
  messageLabel_->setFont(ui::systemFont(14));
  messageLabel_->setTextColor(ui::colorWithHex("#333333", 1));
}

// A dequeued cell keeps its old panel visibility and texts, so each is reset here: the panel is
// hidden, the title and value are replaced, and the accessible name is rebuilt as title, a blank,
// then value.
BusinessCardCell* BusinessCardCell::row(ui::TableView& table, const QString& title, const QString& value) {
  auto* cell = static_cast<BusinessCardCell*>(table.dequeueReusableCellWithIdentifier(kReuseIdentifier));
  if (!cell) cell = new BusinessCardCell(ui::CellStyle::Subtitle, kReuseIdentifier);
  cell->panelView()->hide();
  // The label gets the title at once; the stored copy is what layoutSubviews measures.
  cell->textLabel()->setText(title);
  cell->setTextContent(title);
  cell->setDetailContent(value);
  cell->setAccessibleName(title + " " + value);
  return cell;
}

void BusinessCardCell::setTextContent(const QString& text) {
  textContent_ = text;
  setNeedsLayout();
}

void BusinessCardCell::setDetailContent(const QString& text) {
  detailContent_ = text;
  messageLabel_->setText(text);
  setNeedsLayout();
}

void BusinessCardCell::layoutSubviews() {
  ui::BaseGroupedTableCell::layoutSubviews();
  const int contentHeight = contentView()->height();
  const int contentWidth = contentView()->width();
  // An empty title takes no width at all (the measuring helper's placeholder would).
  const int titleWidth = textContent_.isEmpty()
                             ? 0
                             : qCeil(ui::labelSizeWithWidth(textContent_, ui::Device::kScreenWidth,
                                                            ui::systemFont(14))
                                         .width());
  // The title starts 10 points in and spans the full content height, as wide as its measured text.
  textLabel()->setFrame(QRect(10, 0, titleWidth, contentHeight));
  // The panel hugs the right edge and is centred vertically: with content 44 high, y is (44 − 28)
  // / 2 = 8.
  panelView_->setFrame(QRect(contentWidth - kPanelWidth, (contentHeight - kPanelHeight) / 2, kPanelWidth,
                             kPanelHeight));
  // The value width does not depend on the title: content 320 wide gives 240 with the panel hidden
  // and 174 with it shown.
  const int valueWidth = contentWidth - 80 - (panelView_->isHidden() ? 0 : kPanelWidth);
  // The value starts 5 points after the title, 13 down and 20 high, so a 40-point title puts it at
  // x 55; a negative width is clamped to 0.
  messageLabel_->setFrame(QRect(10 + titleWidth + 5, 13, std::max(0, valueWidth), 20));
}

}  // namespace screens
