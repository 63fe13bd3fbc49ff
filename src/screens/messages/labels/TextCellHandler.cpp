#include "screens/messages/labels/TextCellHandler.h"

#include <QUrl>

#include "screens/messages/labels/GifImageView.h"
#include "screens/messages/labels/MessageArt.h"
#include "screens/messages/labels/Utf16View.h"
#include "screens/messages/text/FaceMaps.h"
#include "ui/Fonts.h"
#include "ui/TapGestureRecognizer.h"

namespace screens {

namespace {

QColor toQColor(const MarkupColor& c) { return QColor(c.red, c.green, c.blue, c.alpha); }

// The parsed runs as the label's formats: the type's colour (or the run's),
// and the run's outline (Core Text's stroke width, in percent of the font
// size: negative draws the outline over the filled text, positive the
// outline alone).
RichText styledText(const ParsedMarkup& parsed, const LabelTypeStyle& style) {
  RichText out;
  out.text = QString::fromStdU16String(parsed.text);
  out.font = style.bold ? ui::boldSystemFont(style.fontSize) : ui::systemFont(style.fontSize);
  for (const MarkupRun& run : parsed.runs) {
    if (!run.attributes) continue;
    QTextLayout::FormatRange r;
    r.start = run.range.location;
    r.length = run.range.length;
    r.format.setForeground(toQColor(style.color ? *style.color : run.attributes->color));
    if (run.attributes->strokeWidth != 0) {
      const double width = std::abs(run.attributes->strokeWidth) * style.fontSize / 100.0;
      r.format.setTextOutline(QPen(toQColor(run.attributes->strokeColor), width));
      if (run.attributes->strokeWidth > 0) r.format.setForeground(Qt::transparent);
    }
    out.formats.append(r);
  }
  return out;
}

// A space put in at `at`: runs and pictures after it move along.
void insertSpace(ParsedMarkup& parsed, std::vector<PictureDescription>& pictures, int at) {
  parsed.text.insert(static_cast<std::size_t>(at), 1, u' ');
  for (MarkupRun& run : parsed.runs) {
    if (run.range.location >= at) {
      ++run.range.location;
    } else if (run.range.end() > at) {
      ++run.range.length;
    }
  }
  for (PictureDescription& p : pictures) {
    if (p.location >= at) ++p.location;
  }
}

}  // namespace

QString TextCellHandler::transformString(const QString& text) const {
  const auto imageSize = [](const std::string& name) {
    const QSizeF s = messageImage(QString::fromStdString(name)).size();
    return std::pair<double, double>(s.width(), s.height());
  };
  return QString::fromStdU16String(screens::transformString(utf16View(text), faceImageMap(), imageSize, style()));
}

void TextCellHandler::creatAttributedLabel(const QString& text, InlineImageLabel* label, TextOrigin origin) {
  if (!label) return;
  label->update();
  const LabelTypeStyle s = style();
  const std::vector<std::u16string> webLinks = addHttpArr(utf16View(text));
  const std::vector<std::u16string> phones = addPhoneNumArr(utf16View(text));

  MarkupParser parser;
  // Pictures are never larger than the type draws a face.
  parser.pictureSizeLimit = pictureSide(24, s);
  ParsedMarkup parsed = parser.attrStringFromMarkup(utf16View(transformString(text)));
  std::vector<PictureDescription> pictures = parser.images;
  if (s.shortening) {
    std::vector<int> at;
    for (const PictureDescription& p : pictures) at.push_back(p.location);
    if (auto space = shorteningBreak(parsed.text, at, *s.shortening)) insertSpace(parsed, pictures, *space);
  }

  label->setBackgroundColor(Qt::transparent);
  label->setAttString(styledText(parsed, s), std::move(pictures));
  const QString& plain = label->plainText();
  if (s.links) {
    // Over the first place each number or address shows in the label; one
    // that no longer shows (it held a face name) gets no link.
    const bool fromClient = origin == TextOrigin::Client;
    for (const std::u16string& phone : phones) {
      const QString number = QString::fromStdU16String(phone);
      const qsizetype at = plain.indexOf(number);
      if (at >= 0) label->addLink({"tel:" + number, static_cast<int>(at), static_cast<int>(number.size()), fromClient});
    }
    for (const std::u16string& web : webLinks) {
      const QString url = QString::fromStdU16String(web);
      const qsizetype at = plain.indexOf(url);
      if (at >= 0) label->addLink({url, static_cast<int>(at), static_cast<int>(url.size()), fromClient});
    }
  } else if (!label->property("kvxHandlerTap").toBool()) {
    // One tap for the label, however often it is built.
    label->setProperty("kvxHandlerTap", true);
    // It asks the label's builder at the time of the tap, which may be a
    // later one than this.
    auto* tap = new ui::TapGestureRecognizer([label](ui::GestureRecognizer*) {
      auto* handler = dynamic_cast<TextCellHandler*>(label->delegate());
      if (handler && !handler->style().links) handler->didSelectedLabel();
    });
    tap->attachTo(label);
  }
  label->setDelegate(this);
  label->setFrame(_dealLableFrame(label));
  label->setNeedsDisplay();
}

QRect TextCellHandler::_dealLableFrame(InlineImageLabel* label) const {
  const LabelTypeStyle s = style();
  const QSize fitted = label->sizeThatFits(QSize(s.boxWidth, s.boxHeight));
  if (s.numberOfLines > 0) label->setNumberOfLines(s.numberOfLines);
  if (s.lineBreakMode >= 0) label->setLineBreakMode(s.lineBreakMode);
  return QRect(QPoint(0, 0), fitted);
}

void TextCellHandler::drawImage(InlineImageLabel* label) const {
  if (!label) return;
  for (QWidget* child : ui::subviewsOf(label)) {
    ui::removeFromSuperview(child);
    child->deleteLater();
  }
  for (const InlineImageLabel::ImageInfo& info : label->imageInfoArr()) {
    auto* picture = new GifImageView(info.fileName);
    ui::addSubview(label, picture);
    picture->setGeometry(info.rect.toAlignedRect());
    picture->show();
  }
}

bool TextCellHandler::shouldFollowLink(InlineImageLabel& label, const LabelLink& link) {
  mVisitedLinks.insert(_objectForLinkInfo(link));
  label.setNeedsDisplay();
  if (link.url == QLatin1String(kChangePasswordLink)) {
    // Only from a text the client composed: a message cannot open the
    // password screen.
    if (!link.fromClient) return false;
    toChangePassWord();
    return true;
  }
  if (QUrl(link.url).scheme() == QLatin1String("user")) return false;
  if (link.url.startsWith(QLatin1String("tel:"))) return false;
  return true;
}

LinkStyle TextCellHandler::styleOfLink(InlineImageLabel&, const LabelLink& link) {
  if (mVisitedLinks.count(_objectForLinkInfo(link))) return {QColor(128, 0, 128), QTextCharFormat::DotLine};
  return {QColor(0, 0, 255), QTextCharFormat::SingleUnderline};
}

void TextCellHandler::toChangePassWord() {
  if (delegate) delegate->toChangePassWord();
}

void TextCellHandler::didSelectedLabel() {
  if (delegate) delegate->didSelectedLabel();
}

}  // namespace screens
