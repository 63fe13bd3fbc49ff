#include "screens/messages/rows/BubbleText.h"

#include <algorithm>

#include "screens/messages/labels/FaceLabel.h"
#include "screens/messages/rows/MessageRowGeometry.h"
#include "ui/SafeHtmlDocument.h"
#include "screens/messages/text/FaceCodes.h"
#include "screens/messages/text/FaceMaps.h"
#include "screens/messages/text/MessagePatterns.h"
#include "ui/ColorWithHexString.h"
#include "ui/Fonts.h"

namespace screens {

namespace {
// Bubble text wraps between words; a word wider than the bubble (a long
// address, a run of digits) still breaks inside it, so nothing runs out of
// the bubble. Chinese text breaks between any two characters either way.
constexpr ui::LineBreakMode kBubbleLineBreak = ui::LineBreakMode::WordWrap;
}  // namespace

FaceTextStyle bubbleTextStyle() {
  FaceTextStyle style;
  style.setFont(ui::systemFont(15));
  style.setNumberOfLines(0);
  style.setLineBreakMode(kBubbleLineBreak);
  style.setDetectsMentionsAndTopics(true);
  style.setFacePattern(QString::fromUtf16(patterns::kFaceName));
  style.setFaceImageMapName(QString::fromUtf8(kFaceImageMapResource));
  return style;
}

void setUpBubbleLabel(FaceLabel& label) {
  label.setFont(ui::systemFont(15));
  label.setBackgroundColor(Qt::transparent);
  label.setNumberOfLines(0);
  label.setTextColor(ui::colorWithHex("#333333", 1));
  label.setDetectsMentionsAndTopics(true);
  label.setLineBreakMode(kBubbleLineBreak);
  label.setUpFaces();
}

QString bubbleTextOf(const data::OptionalText& content) {
  return QString::fromStdString(faceReplace(content.value_or("")));
}

QSizeF bubbleTextSize(const QString& shownText) {
  return FaceTextLayout::make(shownText, static_cast<int>(rowgeometry::kTextWidth), bubbleTextStyle())->size();
}

HtmlBubbleText htmlBubbleText(const QString& html) {
  HtmlBubbleText text;
  text.document = ui::SafeHtmlDocument::fromMessageHtml(html, ui::systemFont(15), rowgeometry::kTextWidth);
  const QSizeF fitted = text.document->fitToWidth(rowgeometry::kTextWidth);
  text.size = QSizeF(fitted.width(), std::min(fitted.height(), kMaxHtmlTextHeight));
  return text;
}

}  // namespace screens
