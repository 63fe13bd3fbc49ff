// Feeds random HTML and random mixed bodies to the message rows: the HTML
// row's safe reading, laying out and drawing, the web view that shows the
// same HTML full screen, and the mixed row's pieces, layout and widgets.
// Besides crashes, hangs and sanitizer reports it checks that nothing named
// by the HTML is loaded (every picture left in a read document is inline,
// and laying out and drawing ask for no resource at all), that what the
// document costs stays bounded (no picture, background pictures included,
// is decoded larger than it is drawn), that the rows stay inside the
// sizes they promise and that a piece's text reaches the labels with its
// face codes turned into face names as the UTF-8 conversion gives it.
// Inline pictures are decoded in the background on a pool of the
// target's own, run once the documents are read, so that their decodes
// are checked too and the documents take them in.
#include <fuzzer/FuzzedDataProvider.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextFragment>
#include <QTextBrowser>
#include <QTextFrame>
#include <algorithm>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Queues.h"
#include "screens/messages/labels/FaceReplacedText.h"
#include "screens/messages/rows/BubbleText.h"
#include "screens/messages/rows/HtmlTableViewCell.h"
#include "screens/messages/rows/MessageRowGeometry.h"
#include "screens/messages/rows/MixPieces.h"
#include "screens/messages/rows/MixTableViewCell.h"
#include "screens/messages/text/FaceCodes.h"
#include "ui/Delays.h"
#include "ui/Device.h"
#include "ui/Fonts.h"
#include "ui/ReceivedPictures.h"
#include "ui/SafeHtmlDocument.h"
#include "ui/WebViewController.h"

using namespace screens;

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

// The pool the documents' pictures are decoded on: its work and then its
// completion run, in order, when it is drained.
class DrainedPool : public platform::GlobalPool {
 public:
  void run(std::function<void()> work, std::function<void()> completion) override {
    jobs_.emplace_back(std::move(work), std::move(completion));
  }
  void drain() {
    while (!jobs_.empty()) {
      auto [work, completion] = std::move(jobs_.front());
      jobs_.pop_front();
      if (work) work();
      if (completion) completion();
    }
  }

 private:
  std::deque<std::pair<std::function<void()>, std::function<void()>>> jobs_;
};

DrainedPool& decodePool() {
  static DrainedPool pool;
  return pool;
}

// Every picture the document still names is an inline one.
void onlyInlinePictures(const QTextDocument& document) {
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextCharFormat format = it.fragment().charFormat();
      if (format.isImageFormat()) check(format.toImageFormat().name().startsWith(QLatin1String("data:")));
    }
  }
}

// Every bitmap the pictures' decoding made: none larger than a picture is
// drawn (at most the screen's width, four times as tall, at its pixel ratio).
class DecodeCost {
 public:
  DecodeCost() {
    ui::receivedpictures::setDecodeObserver([this](const ui::receivedpictures::Decoded& decoded) {
      std::lock_guard lock(mutex_);
      made_.push_back(decoded.made);
    });
  }
  ~DecodeCost() {
    ui::receivedpictures::setDecodeObserver({});
    const double ratio = std::clamp(qGuiApp->devicePixelRatio(), 1.0, 4.0);
    const double widest = ui::Device::kScreenWidth * ratio;
    for (const QSize& made : made_) check(made.width() <= widest && made.height() <= 4 * widest);
  }

 private:
  std::mutex mutex_;
  std::vector<QSize> made_;
};

void html(const std::string& text) {
  const DecodeCost cost;
  const QString source = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  HtmlBubbleText bubble = htmlBubbleText(source);
  check(bubble.document != nullptr);
  check(bubble.size.width() >= 0 && bubble.size.width() <= rowgeometry::kTextWidth + 1);
  check(bubble.size.height() >= 0 && bubble.size.height() <= kMaxHtmlTextHeight);
  onlyInlinePictures(*bubble.document);
  // Drawing must not load anything either.
  QImage canvas(200, 200, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&canvas);
  QAbstractTextDocumentLayout::PaintContext context;
  context.clip = QRectF(0, 0, 200, 200);
  bubble.document->documentLayout()->draw(&painter, context);
  painter.end();
  onlyInlinePictures(*bubble.document);
  check(bubble.document->loadsAfterReading() == 0);

  // The row itself.
  HtmlTableViewCell row(QStringLiteral("htmlCell"));
  row.loadString(source);
  check(row.caculateCellHeight() >= 44 && row.caculateCellHeight() <= kMaxHtmlTextHeight);
  onlyInlinePictures(*row.document());

  // The web view of the same message, laid out and painted.
  ui::WebViewController web;
  web.resize(320, 480);
  web.setUrlStr(source);
  web.viewDidLoad();
  check(web.document() != nullptr);
  web.webView()->grab();
  onlyInlinePictures(*web.document());
  check(web.document()->loadsAfterReading() == 0);

  // The pictures come into their places: the row keeps its height, and
  // drawing still loads nothing.
  const double height = row.caculateCellHeight();
  decodePool().drain();
  check(row.caculateCellHeight() == height);
  web.webView()->grab();
  const ui::SafeHtmlDocument* documents[] = {bubble.document.get(), row.document(), web.document()};
  for (const ui::SafeHtmlDocument* document : documents) {
    onlyInlinePictures(*document);
    check(document->loadsAfterReading() == 0);
  }
}

std::string piece(FuzzedDataProvider& in) { return in.ConsumeRandomLengthString(200); }

void mixed(FuzzedDataProvider& in) {
  data::Message message;
  message.msgType = data::MsgTypeMixed;
  const int count = in.ConsumeIntegralInRange(0, 12);
  static const char* kTypes[] = {"1024", "262144", "0", "8192", "", "x"};
  for (int i = 0; i < count; ++i) {
    data::MixModel model;
    model.fileType = std::string(kTypes[in.ConsumeIntegralInRange<std::size_t>(0, 5)]);
    model.fileInfo = piece(in);
    if (in.ConsumeBool()) model.type = piece(in);
    if (in.ConsumeBool()) model.name = piece(in);
    if (in.ConsumeBool()) model.size = piece(in);
    message.mixArray.push_back(model);
  }
  const int pictureWidth = in.ConsumeIntegralInRange(0, 5000);
  const int pictureHeight = in.ConsumeIntegralInRange(0, 5000);
  const double width = in.ConsumeIntegralInRange(0, 2000);
  MessageRowMedia media;
  media.thumbnail = [&](const std::string&, MessageRowMedia::WholeSize) {
    if (pictureWidth == 0 || pictureHeight == 0) return ui::Image();
    QImage image(pictureWidth, pictureHeight, QImage::Format_RGB32);
    image.fill(Qt::gray);
    return ui::Image(image);
  };
  // Each text as the labels and the whole-text view take it: the face
  // codes turned into face names straight into UTF-16 as the UTF-8
  // conversion decoded gives them.
  for (const data::MixModel& model : message.mixArray) {
    const std::string& info = *model.fileInfo;
    check(faceReplacedText(info) == QString::fromStdString(faceReplace(info)));
  }
  const auto before = message.mixArray;
  const std::vector<MixDisplayPiece> pieces = mixDisplayPieces(message, media);
  check(message.mixArray == before);  // read, never changed
  check(pieces.size() <= before.size());
  const bool group = in.ConsumeBool();
  const auto frames = rowgeometry::mixRowFrames(group, mixPieceBoxes(pieces, width));
  check(frames.pieces.size() == pieces.size());
  check(frames.cellHeight >= (group ? 34 : 16));
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (pieces[i].kind == rowgeometry::MixPieceKind::Picture) {
      const QSizeF shown = frames.pieces[i].size();
      check(shown.width() <= std::max(1.0, width - 152) + 0.5 || shown.isEmpty());
    }
  }

  MixTableViewCell row{QString()};
  row.setIsGroupMessage(group);
  row.cellAddImageView(pieces, width);
  check(row.pieceViews().size() == pieces.size());
  check(row.caculateCellHeight() == frames.cellHeight);
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (pieces[i].kind == rowgeometry::MixPieceKind::File) row.tapAction(static_cast<int>(i));
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication app(*argc, *argv);
  ui::setBackgroundPool(&decodePool());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  if (in.ConsumeBool()) {
    html(in.ConsumeRemainingBytesAsString());
  } else {
    mixed(in);
  }
  return 0;
}
