#pragma once
#include <QSizeF>
#include <QString>
#include <memory>

#include "data/RecordTypes.h"
#include "screens/messages/labels/FaceTextLayout.h"
#include "screens/messages/rows/TextPart.h"
#include "ui/SafeHtmlDocument.h"

namespace ui {
class Label;
}

namespace screens {

class FaceLabel;

// The text of a message bubble: one set-up for the labels that show it and
// for measuring it, so a text takes the same room measured and drawn (system
// font 15, "#333333", any number of lines, wrapped between words, the faces,
// "@" names and "#" topics), at most 180 wide.
FaceTextStyle bubbleTextStyle();
void setUpBubbleLabel(FaceLabel& label);
// The text of a message's content as bubbles show it: its face codes turned
// into face names (the record keeps them).
QString bubbleTextOf(const data::OptionalText& content);
// What a bubble shows of it (kBubbleTextLimits).
TextPart bubbleTextPartOf(const data::OptionalText& content);
// The size a shown text takes at most 180 wide.
QSizeF bubbleTextSize(const QString& shownText);
// The room a shown part takes: the text's size, and under a cut text the
// sign that it goes on (a line in the links' colour, as wide as it reads).
QSizeF bubbleTextBoxSize(const TextPart& part);
QSizeF withCutTextSign(QSizeF text, bool cut);
// The sign's words.
QString cutTextSignText();
// The sign's room, the gap above it included.
QSizeF cutTextSignSize();
// The sign's label, hidden; the row shows it under a cut text.
ui::Label* makeCutTextSign(QWidget* parent);
// Where the sign goes under a text whose label has `textFrame` (the label's
// frame holds the text's height and 4 more).
QRect cutTextSignFrame(const QRect& textFrame);

// The formatted text of an HTML message, read safely (see SafeHtmlDocument)
// in the bubble's font and colour with pictures at most 180 wide, and laid
// out to its fitted size: at most 180 wide and kMaxHtmlTextHeight high (a
// taller text is cut off at the bubble's bottom).
inline constexpr double kMaxHtmlTextHeight = 2000;
struct HtmlBubbleText {
  std::unique_ptr<ui::SafeHtmlDocument> document;
  QSizeF size;
};
HtmlBubbleText htmlBubbleText(const QString& html);
// The HTML of a message as its row reads it: no more of its text than the
// safe document reads (see SafeHtmlDocument::kMaxHtmlLength).
QString htmlShownOf(const data::OptionalText& content);

}  // namespace screens
