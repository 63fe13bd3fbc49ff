#pragma once
#include <QSizeF>
#include <QString>
#include <memory>

#include "data/RecordTypes.h"
#include "screens/messages/labels/FaceTextLayout.h"
#include "ui/SafeHtmlDocument.h"

namespace screens {

class FaceLabel;

// The text of a message bubble: one set-up for the labels that show it and
// for measuring it, so a text takes the same room measured and drawn (system
// font 15, "#333333", any number of lines, wrapped between words, the faces,
// "@" names and "#" topics), at most 180 wide.
FaceTextStyle bubbleTextStyle();
void setUpBubbleLabel(FaceLabel& label);
// The text a bubble shows of a message's content: its face codes turned into
// face names (the record keeps them).
QString bubbleTextOf(const data::OptionalText& content);
// The size a shown text takes at most 180 wide.
QSizeF bubbleTextSize(const QString& shownText);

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

}  // namespace screens
