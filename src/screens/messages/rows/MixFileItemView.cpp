/*
 * Draws a mixed row's file piece in one paint: the icon in kIconFrame, the bold name on the left
 * of kNameFrame and the size on the right of kSizeFrame, with each text cut at its end to its
 * frame's width. The name and the size also serve as the view's accessible name and description.
 */
#include "screens/messages/rows/MixFileItemView.h"

#include <QFontMetricsF>
#include <QPainter>

#include "ui/Fonts.h"

namespace screens {

MixFileItemView::MixFileItemView(const QRect& frame, ui::Image icon, QString name, QString size, QWidget* parent)
    : ui::View(frame, parent), icon_(std::move(icon)), name_(std::move(name)), size_(std::move(size)) {
  setAccessibleName(name_);
  setAccessibleDescription(size_);
}

void MixFileItemView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  // A null icon leaves its frame empty, while the name and size are still drawn.
  if (!icon_.isNull()) icon_.draw(p, kIconFrame);
  p.setPen(Qt::black);
  const QFont nameFont = ui::boldSystemFont(12);
  p.setFont(nameFont);
  // Laid out at each paint of the items in view only: a long name costs its line.
  p.drawText(kNameFrame, Qt::AlignLeft | Qt::AlignVCenter,
             QFontMetricsF(nameFont).elidedText(name_, Qt::ElideRight, kNameFrame.width()));
  const QFont sizeFont = ui::systemFont(10);
  p.setFont(sizeFont);
  p.drawText(kSizeFrame, Qt::AlignRight | Qt::AlignVCenter,
             QFontMetricsF(sizeFont).elidedText(size_, Qt::ElideRight, kSizeFrame.width()));
}

}  // namespace screens
