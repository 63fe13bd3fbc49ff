/*
 * Keeps one set-up for bubble text, so a text is measured and drawn alike. bubbleTextStyle feeds
 * FaceTextLayout for measuring, and setUpBubbleLabel gives a FaceLabel the same font, wrapping and
 * face handling. Both work at rowgeometry::kTextWidth. Message content becomes shown text with
 * face names, or a TextPart cut at kBubbleTextLimits; a cut part adds the room of the sign that
 * makeCutTextSign builds under it. HTML content is first cut to what the safe document reads, then
 * laid out and capped at kMaxHtmlTextHeight.
 */
#include "screens/messages/rows/BubbleText.h"

#include <algorithm>

#include "screens/messages/labels/FaceLabel.h"
#include "screens/messages/labels/FaceReplacedText.h"
#include "screens/messages/rows/MessageRowGeometry.h"
#include "ui/SafeHtmlDocument.h"
#include "screens/messages/text/FaceCodes.h"
#include "screens/messages/text/FaceMaps.h"
#include "screens/messages/text/MessagePatterns.h"
#include "ui/ColorWithHexString.h"
#include "ui/Fonts.h"
#include "ui/Label.h"
#include "ui/RectSize.h"
#include "core/ShownText.h"
#include "core/UserTexts.h"
#include "platform/LocalizedStrings.h"

namespace screens {

namespace {
// Bubble text wraps between words; a word wider than the bubble (a long
// address, a run of digits) still breaks inside it, so nothing runs out of
// the bubble. Chinese text breaks between any two characters either way.
constexpr ui::LineBreakMode kBubbleLineBreak = ui::LineBreakMode::WordWrap;
// The sign under a cut text stands this far below it.
constexpr double kCutTextSignGap = 4;

QFont cutTextSignFont() { return ui::systemFont(13); }
}  // namespace

QString cutTextSignText() { return QString::fromStdString(platform::localized(core::texts::kReadWholeText)); }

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

QString bubbleTextOf(const data::OptionalText& content) { return faceReplacedText(viewOf(content)); }

TextPart bubbleTextPartOf(const data::OptionalText& content) {
  return textPartOf(viewOf(content), kBubbleTextLimits, faceReplace);
}

QSizeF bubbleTextSize(const QString& shownText) {
  // The width is truncated to int, and the layout's size is the text's size when wrapped at that
  // width.
  return FaceTextLayout::make(shownText, static_cast<int>(rowgeometry::kTextWidth), bubbleTextStyle())->size();
}

QSizeF cutTextSignSize() {
  // The gap is added to the height here, so every box that includes the sign also leaves room for
  // the gap above it.
  const QSizeF text = ui::labelSizeWithWidth(cutTextSignText(), static_cast<int>(rowgeometry::kTextWidth), cutTextSignFont());
  return QSizeF(text.width(), text.height() + kCutTextSignGap);
}

QSizeF withCutTextSign(QSizeF text, bool cut) {
  if (!cut) return text;
  const QSizeF sign = cutTextSignSize();
  // Example: a cut text 120 x 40 with a sign 90 x 20 (16 of text plus the gap of 4) takes 120 x
  // 60, the wider width and the summed heights.
  return QSizeF(std::max(text.width(), sign.width()), text.height() + sign.height());
}

QSizeF bubbleTextBoxSize(const TextPart& part) { return withCutTextSign(bubbleTextSize(part.text), part.cut); }

QRect cutTextSignFrame(const QRect& textFrame) {
  const QSizeF sign = cutTextSignSize();
  // The label's frame is 4 higher than its text, so the sign's top is the text's bottom plus the
  // gap. For a frame at y 10 that is 44 high: 10 + 44 - 4 + 4 = 54. The sign's height leaves the
  // gap out again.
  return QRect(textFrame.x(), static_cast<int>(textFrame.y() + textFrame.height() - 4 + kCutTextSignGap),
               static_cast<int>(sign.width()), static_cast<int>(sign.height() - kCutTextSignGap));
}

ui::Label* makeCutTextSign(QWidget* parent) {
  auto* sign = new ui::Label(parent);
  sign->setFont(cutTextSignFont());
  // Drawn in the bubble style's link colour, so the sign reads as a link.
  sign->setTextColor(bubbleTextStyle().linkColor());
  sign->setBackgroundColor(Qt::transparent);
  sign->setText(cutTextSignText());
  sign->setHidden(true);
  return sign;
}

QString htmlShownOf(const data::OptionalText& content) {
  // No content gives an empty string.
  if (!content) return {};
  // Only the part that core::shownPart returns for kMaxHtmlLength is converted, not the whole
  // content.
  const std::string_view read = core::shownPart(*content, ui::SafeHtmlDocument::kMaxHtmlLength);
  return QString::fromUtf8(read.data(), static_cast<qsizetype>(read.size()));
}

HtmlBubbleText htmlBubbleText(const QString& html) {
  HtmlBubbleText text;
  text.document = ui::SafeHtmlDocument::fromMessageHtml(html, ui::systemFont(15), rowgeometry::kTextWidth);
  // The width is fitted first; the height is then capped at kMaxHtmlTextHeight (2000), so a taller
  // document is cut off at the bubble's bottom.
  const QSizeF fitted = text.document->fitToWidth(rowgeometry::kTextWidth);
  text.size = QSizeF(fitted.width(), std::min(fitted.height(), kMaxHtmlTextHeight));
  return text;
}

}  // namespace screens
