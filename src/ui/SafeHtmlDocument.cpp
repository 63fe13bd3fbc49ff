#include "ui/SafeHtmlDocument.h"

#include <QAbstractTextDocumentLayout>
#include <QCache>
#include <QCryptographicHash>
#include <QSet>
#include <QGuiApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFrame>
#include <QTextTable>
#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <vector>

#include "ui/ReceivedPictures.h"

namespace ui {

namespace {

// Frames (tables) inside frames deeper than this are laid out recursively
// by the toolkit; such a text is shown as its plain words instead.
constexpr int kMaxFrameDepth = 12;
// The tallest picture, as a multiple of the width it is fitted to.
constexpr double kMaxPictureAspect = 4;

bool allowedType(const QString& mime) {
  return mime == u"image/png" || mime == u"image/jpeg" || mime == u"image/jpg" || mime == u"image/gif" ||
         mime == u"image/bmp" || mime == u"image/webp";
}

// The pictures being decoded off the main thread, by key.
std::set<QByteArray>& picturesDecoding() {
  static std::set<QByteArray> decoding;
  return decoding;
}

// The documents awaiting one of them.
std::set<SafeHtmlDocument*>& awaitingDocuments() {
  static std::set<SafeHtmlDocument*> documents;
  return documents;
}

// What an awaited picture shows meanwhile, drawn at its size: a light grey.
const QImage& blankPicture() {
  static const QImage blank = [] {
    QImage picture(1, 1, QImage::Format_RGB32);
    picture.fill(QColor(0xEE, 0xEE, 0xEE));
    return picture;
  }();
  return blank;
}

// Inline pictures as decoded: each at the size it is kept at (its shown
// size times the screen's pixel ratio), by its address and that size, so
// that every document showing it at that size (the row, the row measured
// again, the web view) takes the same one. A null image: it did not decode.
QCache<QByteArray, QImage>& shownPictures() {
  static QCache<QByteArray, QImage> pictures(SafeHtmlDocument::kPictureCacheBytes);
  return pictures;
}

QByteArray addressHash(const QString& address) {
  QCryptographicHash hash(QCryptographicHash::Sha256);
  hash.addData(QByteArrayView(reinterpret_cast<const char*>(address.constData()), address.size() * 2));
  return hash.result();
}

QByteArray sizeKey(QSize size) { return QByteArray::number(size.width()) + 'x' + QByteArray::number(size.height()); }

// How each inline picture is shown, as its header told (see planPicture),
// by its address and what the size it is shown at follows from: a text read
// again (a row measured again, drawn, built again) reads no header again.
// An empty kept size: it is not shown.
struct PlannedSizes {
  QSize drawn;
  QSize kept;
};
constexpr int kMaxPlannedPictures = 4096;

QCache<QByteArray, PlannedSizes>& plannedPictures() {
  static QCache<QByteArray, PlannedSizes> plans(kMaxPlannedPictures);
  return plans;
}

// The size a picture of `natural` pixels is drawn at: as the HTML asks, no
// wider than the text and at most kMaxPictureAspect times as tall as that
// width.
QSize drawnSize(QSize natural, const QTextImageFormat& format, double pictureWidth) {
  double w = format.width() > 0 ? format.width() : natural.width();
  double h = format.height() > 0 ? format.height() : natural.height() * (w / natural.width());
  if (!std::isfinite(w) || !std::isfinite(h) || w <= 0 || h <= 0) {
    w = natural.width();
    h = natural.height();
  }
  const double maxW = std::max(1.0, pictureWidth), maxH = maxW * kMaxPictureAspect;
  const double scale = std::min({1.0, maxW / w, maxH / h});
  return QSize(static_cast<int>(std::max(1.0, std::floor(w * scale))),
               static_cast<int>(std::max(1.0, std::floor(h * scale))));
}

// The bytes of an inline "data:" picture of an allowed format within the
// byte limit; empty otherwise.
QByteArray inlinePictureBytes(const QString& address) {
  if (!address.startsWith(QLatin1String("data:"), Qt::CaseInsensitive)) return {};
  // Base64 text is a third longer than its bytes.
  if (address.size() > SafeHtmlDocument::kMaxPictureBytes / 3 * 4 + 1024) return {};
  const qsizetype comma = address.indexOf(u',');
  if (comma < 0) return {};
  QString header = address.mid(5, comma - 5).trimmed().toLower();
  const bool base64 = header.endsWith(QLatin1String(";base64"));
  if (base64) header.chop(7);
  if (!allowedType(header.section(u';', 0, 0).trimmed())) return {};
  QByteArray payload = QByteArray::fromPercentEncoding(address.mid(comma + 1).toLatin1());
  if (base64) payload = QByteArray::fromBase64(payload);
  if (payload.isEmpty() || payload.size() > SafeHtmlDocument::kMaxPictureBytes) return {};
  return payload;
}

// The size of an inline picture's bytes from their header; empty where it
// is too large to be shown.
QSize inlinePictureSize(const QByteArray& payload) {
  const QSize size = receivedpictures::sizeOfBytes(payload);
  if (size.isEmpty() || size.width() > SafeHtmlDocument::kMaxPictureSide ||
      size.height() > SafeHtmlDocument::kMaxPictureSide)
    return {};
  return size;
}

// What a kept picture counts against a document's budget: its pixels at
// four bytes each, as kept, whether it was decoded now or taken from the
// cache, so that every read of a text counts the same.
qint64 keptCost(QSize kept) { return kept.isValid() ? qint64(kept.width()) * kept.height() * 4 : 0; }

// How an inline picture is shown, read from its header alone: the size it
// is drawn at, and the size it is kept at (the drawn size times the
// screen's pixel ratio, never above its own pixels: a picture drawn larger
// than it is is scaled as it is drawn, never held enlarged). Nothing when
// it cannot be shown: not an allowed inline picture, or of a format that
// cannot be decoded smaller than it is when it would need shrinking.
struct PicturePlan {
  QByteArray payload;
  QSize drawn;
  QSize kept;
};

std::optional<PicturePlan> planPicture(const QString& address, const QTextImageFormat& format, double pictureWidth,
                                       double ratio) {
  PicturePlan plan;
  plan.payload = inlinePictureBytes(address);
  const QSize natural = inlinePictureSize(plan.payload);
  if (natural.isEmpty()) return std::nullopt;
  plan.drawn = drawnSize(natural, format, pictureWidth);
  plan.kept = (QSizeF(plan.drawn) * ratio).toSize().boundedTo(natural).expandedTo(QSize(1, 1));
  // Most decode at the kept size; the others make their whole bitmap first.
  if (!receivedpictures::decodesScaled(plan.payload) &&
      (natural.width() > plan.kept.width() || natural.height() > plan.kept.height()))
    return std::nullopt;
  return plan;
}

// The picture decoded at its kept size (the reader keeps the aspect; the
// HTML may ask for another), in the 32-bit format it is drawn from fastest,
// so that it holds what it counts against the budget; a null image when it
// did not decode. On the decoding thread.
QImage keptPicture(QImage decoded, QSize kept) {
  if (decoded.isNull()) return decoded;
  if (decoded.size() != kept) decoded = decoded.scaled(kept, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  const QImage::Format drawn = decoded.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
  return decoded.format() == drawn ? decoded : decoded.convertToFormat(drawn);
}

// Kept in the cache, a picture that did not decode too: it is not tried
// again. The cost counts the entry's own bookkeeping, so empty ones are
// bounded too.
void remember(const QByteArray& key, const QImage& image) {
  shownPictures().insert(key, new QImage(image), image.sizeInBytes() + key.size() + 128);
}

// Marks every place the picture of `address` stands as changed: the layout
// lays it out again (at the same size) and tells its views to draw it.
void showAgain(QTextDocument& document, const QString& address) {
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      const QTextCharFormat format = fragment.charFormat();
      if (format.isImageFormat() && format.toImageFormat().name() == address)
        document.markContentsDirty(fragment.position(), fragment.length());
    }
}

double pixelRatio() { return qGuiApp ? std::clamp(qGuiApp->devicePixelRatio(), 1.0, 4.0) : 1.0; }

int frameDepth(QTextFrame* frame, int depth) {
  int deepest = depth;
  for (QTextFrame* child : frame->childFrames()) {
    deepest = std::max(deepest, frameDepth(child, depth + 1));
    if (deepest > kMaxFrameDepth) break;
  }
  return deepest;
}

double held(double value, double limit) { return std::clamp(std::isfinite(value) ? value : 0.0, -limit, limit); }

void holdFrame(QTextFrame* frame) {
  QTextFrameFormat format = frame->frameFormat();
  format.setBorder(held(format.border(), SafeHtmlDocument::kMaxSpacing));
  format.setPadding(held(format.padding(), SafeHtmlDocument::kMaxSpacing));
  format.setTopMargin(held(format.topMargin(), SafeHtmlDocument::kMaxSpacing));
  format.setBottomMargin(held(format.bottomMargin(), SafeHtmlDocument::kMaxSpacing));
  format.setLeftMargin(held(format.leftMargin(), SafeHtmlDocument::kMaxSpacing));
  format.setRightMargin(held(format.rightMargin(), SafeHtmlDocument::kMaxSpacing));
  if (format.width().type() == QTextLength::FixedLength && format.width().rawValue() > 1000) {
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
  }
  if (format.height().type() == QTextLength::FixedLength && format.height().rawValue() > 1000) {
    format.setHeight(QTextLength());
  }
  if (format.isTableFormat()) {
    QTextTableFormat table = format.toTableFormat();
    table.setCellSpacing(held(table.cellSpacing(), SafeHtmlDocument::kMaxSpacing));
    table.setCellPadding(held(table.cellPadding(), SafeHtmlDocument::kMaxSpacing));
    format = table;
  }
  frame->setFrameFormat(format);
  for (QTextFrame* child : frame->childFrames()) holdFrame(child);
}

}  // namespace

SafeHtmlDocument::SafeHtmlDocument() {
  setDocumentMargin(0);
  setUndoRedoEnabled(false);
  // What loadResource refuses would next be asked of a resource provider
  // (the application's default one included); this one answers nothing.
  setResourceProvider([](const QUrl&) { return QVariant(); });
}

std::unique_ptr<SafeHtmlDocument> SafeHtmlDocument::fromMessageHtml(const QString& html, const QFont& font,
                                                                   double pictureWidth) {
  std::unique_ptr<SafeHtmlDocument> document(new SafeHtmlDocument);
  document->read(html, font, pictureWidth);
  return document;
}

void SafeHtmlDocument::read(const QString& html, const QFont& font, double pictureWidth) {
  setDefaultFont(font);
  setHtml(html.left(kMaxHtmlLength));
  if (frameDepth(rootFrame(), 0) > kMaxFrameDepth) {
    setPlainText(toPlainText());
  } else {
    sanitize(pictureWidth);
  }
  read_ = true;
}

QSizeF SafeHtmlDocument::fitToWidth(double width) {
  setTextWidth(width);
  const double widest = std::min(width, std::ceil(idealWidth()));
  setTextWidth(widest);
  return QSizeF(widest, std::ceil(size().height()));
}

SafeHtmlDocument::~SafeHtmlDocument() { awaitingDocuments().erase(this); }

qsizetype SafeHtmlDocument::cachedPictureBytes() { return shownPictures().totalCost(); }

void SafeHtmlDocument::decodeOffMainThread(const QByteArray& key, const QByteArray& payload, QSize kept) {
  picturesDecoding().insert(key);
  // Planned from its header on the pool: a small decode runs there, a large
  // one waits its turn in the large-decode queue.
  receivedpictures::decodeInBackground(
      nullptr, platform::LargeDecodeQueue::Asker::Rows,
      [payload, kept] { return receivedpictures::planBytes(payload, true, kept); },
      [key](QImage decoded) { pictureDecoded(key, decoded); }, {},
      [kept](QImage decoded) { return keptPicture(std::move(decoded), kept); });
}

void SafeHtmlDocument::pictureDecoded(const QByteArray& key, const QImage& image) {
  picturesDecoding().erase(key);
  remember(key, image);
  // A document that goes while another takes the picture in leaves the set.
  for (SafeHtmlDocument* document : std::vector(awaitingDocuments().begin(), awaitingDocuments().end()))
    if (awaitingDocuments().count(document)) document->pictureArrived(key, image);
}

void SafeHtmlDocument::pictureArrived(const QByteArray& key, const QImage& image) {
  for (auto it = awaited_.begin(); it != awaited_.end();) {
    if (it->first != key) {
      ++it;
      continue;
    }
    if (!image.isNull()) {
      addResource(QTextDocument::ImageResource, QUrl(it->second), image);
      showAgain(*this, it->second);
    }
    it = awaited_.erase(it);
  }
  if (awaited_.empty()) awaitingDocuments().erase(this);
}

void SafeHtmlDocument::clearPictureCache() {
  shownPictures().clear();
  plannedPictures().clear();
  // A decode under way is forgotten too (a test's pool may never run it):
  // a later read decodes again; the documents awaiting it still take it in
  // if it comes.
  picturesDecoding().clear();
}

QVariant SafeHtmlDocument::loadResource(int, const QUrl&) {
  // While the HTML is read, background pictures come here, once for each
  // element styled with one, to be kept at full size in its format: they
  // are dropped, inline ones too (the pictures of the text are taken care
  // of once it is read). Once read, every picture kept is a resource in
  // hand: a load asked for now would come from layout or drawing, and is
  // refused like any other.
  if (read_) ++loadsAfterReading_;
  ++refusedLoads_;
  return QVariant();
}

void SafeHtmlDocument::sanitize(double pictureWidth) {
  struct Span {
    int position = 0;
    int length = 0;
    QTextCharFormat format;
  };
  std::vector<Span> pictures, fonts;
  std::vector<std::pair<int, QTextBlockFormat>> blocks;
  for (QTextBlock block = begin(); block.isValid(); block = block.next()) {
    QTextBlockFormat bf = block.blockFormat();
    bool blockChanged = false;
    auto hold = [&](double value, double limit, auto set) {
      const double h = held(value, limit);
      if (h != value) {
        set(h);
        blockChanged = true;
      }
    };
    hold(bf.topMargin(), kMaxSpacing, [&](double v) { bf.setTopMargin(v); });
    hold(bf.bottomMargin(), kMaxSpacing, [&](double v) { bf.setBottomMargin(v); });
    hold(bf.leftMargin(), kMaxSpacing, [&](double v) { bf.setLeftMargin(v); });
    hold(bf.rightMargin(), kMaxSpacing, [&](double v) { bf.setRightMargin(v); });
    hold(bf.textIndent(), kMaxSpacing, [&](double v) { bf.setTextIndent(v); });
    if (bf.indent() > 10) {
      bf.setIndent(10);
      blockChanged = true;
    }
    if (bf.lineHeightType() != QTextBlockFormat::SingleHeight && std::abs(bf.lineHeight()) > 300) {
      bf.setLineHeight(100, QTextBlockFormat::SingleHeight);
      blockChanged = true;
    }
    if (blockChanged) blocks.emplace_back(block.position(), bf);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (!fragment.isValid()) continue;
      QTextCharFormat cf = fragment.charFormat();
      if (cf.isImageFormat()) {
        pictures.push_back({fragment.position(), fragment.length(), cf});
        continue;
      }
      bool changed = false;
      if (cf.hasProperty(QTextFormat::FontPointSize) && !(cf.fontPointSize() <= kMaxFontPixels)) {
        cf.setFontPointSize(kMaxFontPixels);
        changed = true;
      }
      if (cf.hasProperty(QTextFormat::FontPixelSize) && !(cf.intProperty(QTextFormat::FontPixelSize) <= kMaxFontPixels)) {
        cf.setProperty(QTextFormat::FontPixelSize, static_cast<int>(kMaxFontPixels));
        changed = true;
      }
      if (cf.hasProperty(QTextFormat::FontLetterSpacing) && std::abs(cf.fontLetterSpacing()) > kMaxSpacing) {
        cf.clearProperty(QTextFormat::FontLetterSpacing);
        changed = true;
      }
      if (cf.hasProperty(QTextFormat::FontWordSpacing) && std::abs(cf.fontWordSpacing()) > kMaxSpacing) {
        cf.clearProperty(QTextFormat::FontWordSpacing);
        changed = true;
      }
      if (changed) fonts.push_back({fragment.position(), fragment.length(), cf});
    }
  }

  QTextCursor cursor(this);
  auto select = [&](int position, int length) {
    cursor.setPosition(position);
    cursor.setPosition(position + length, QTextCursor::KeepAnchor);
  };
  for (const Span& span : fonts) {
    select(span.position, span.length);
    cursor.setCharFormat(span.format);
  }
  for (const auto& [position, format] : blocks) {
    cursor.setPosition(position);
    cursor.setBlockFormat(format);
  }
  // Which pictures show, and the room each takes, is decided from their
  // headers alone, in the text's order, each counting its kept bitmap
  // against the budget whether it is in the cache or not: every read of the
  // same text shows the same pictures (and takes the same height), decoded
  // or not yet.
  struct Shown {
    QSize drawn;
    QByteArray key;
    // Null while it is decoded, or when it did not decode: blank in its place.
    QImage image;
  };
  const double ratio = pixelRatio();
  qint64 budget = kMaxShownPictureBytes;
  std::vector<std::optional<Shown>> shownOf(pictures.size());
  QSet<QString> decodedAddresses;
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    const QTextImageFormat format = pictures[i].format.toImageFormat();
    const QString name = format.name();
    const QByteArray hash = addressHash(name);
    const QByteArray planKey = hash + QByteArray::number(format.width(), 'g', 17) + 'x' +
                               QByteArray::number(format.height(), 'g', 17) + '/' +
                               QByteArray::number(pictureWidth, 'g', 17) + '@' + QByteArray::number(ratio, 'g', 17);
    std::optional<PicturePlan> plan;
    PlannedSizes sizes;
    if (const PlannedSizes* planned = plannedPictures().object(planKey)) {
      sizes = *planned;
    } else {
      plan = planPicture(name, format, pictureWidth, ratio);
      if (plan) sizes = {plan->drawn, plan->kept};
      plannedPictures().insert(planKey, new PlannedSizes(sizes));
    }
    if (sizes.kept.isEmpty() || keptCost(sizes.kept) > budget) continue;
    budget -= keptCost(sizes.kept);
    Shown shown{sizes.drawn, hash + sizeKey(sizes.kept), {}};
    if (const QImage* kept = shownPictures().object(shown.key)) {
      shown.image = *kept;
      if (!shown.image.isNull()) decodedAddresses.insert(name);
    } else {
      // Read by its own signature among the allowed formats, never as SVG
      // (an SVG could name files of its own), and never here.
      if (!picturesDecoding().count(shown.key))
        decodeOffMainThread(shown.key, plan ? plan->payload : inlinePictureBytes(name), sizes.kept);
      awaited_.emplace_back(shown.key, name);
    }
    shownOf[i] = std::move(shown);
  }
  // Then the text is changed from its end, so that removals move nothing still to do.
  for (std::size_t i = pictures.size(); i-- > 0;) {
    const Span& span = pictures[i];
    select(span.position, span.length);
    if (!shownOf[i]) {
      cursor.removeSelectedText();
      removedPictures_ += span.length;
      continue;
    }
    const Shown& shown = *shownOf[i];
    QTextImageFormat format = span.format.toImageFormat();
    // The same address drawn at two sizes is one resource: a blank never
    // takes the place of a picture in hand.
    if (!shown.image.isNull())
      addResource(QTextDocument::ImageResource, QUrl(format.name()), shown.image);
    else if (!decodedAddresses.contains(format.name()))
      addResource(QTextDocument::ImageResource, QUrl(format.name()), blankPicture());
    format.setWidth(shown.drawn.width());
    format.setHeight(shown.drawn.height());
    cursor.setCharFormat(format);
  }
  if (!awaited_.empty()) awaitingDocuments().insert(this);
  holdFrame(rootFrame());
}

}  // namespace ui
