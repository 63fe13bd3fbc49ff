#pragma once
#include <QImage>
#include <QTextDocument>
#include <QUrl>
#include <memory>
#include <utility>
#include <vector>

namespace ui {

// A formatted text read from HTML that came in a message, safe to lay out
// and draw: it loads nothing the HTML names (no network, no local file, no
// resource of the program; style sheets included) and runs nothing (the
// importer knows no scripts). Background pictures (a style's
// background-image, the background attribute of a body, table or cell) are
// dropped, inline ones too: each styled element would otherwise decode its
// own full-size copy while the text is read. The only pictures shown are
// inline "data:" PNG, JPEG, GIF, BMP or WebP pictures in the text, decoded
// once at the size they are drawn (at most the width the text is laid out
// in; a picture drawn larger than it is keeps its own size and is scaled as
// it is drawn) and kept in a cache of bounded size. None is decoded on the
// main thread: a picture takes its place at once, from its header, shown
// blank, and is decoded on the pool (on the large-decode queue when its
// decode would be large: receivedpictures::PlannedDecode::large); the
// documents that show it then take it in and are laid out again in place
// (their layout's `update`), so a row is as tall before as after, and one
// that did not decode stays blank in its place. A picture whose header
// gives no size is taken out. Any later read (a row measured again, the
// web view of the same message) takes the pictures decoded at the same
// size from the cache. Every other picture (not inline, of another format)
// is taken out of the text before anything could try to load it: Qt would
// otherwise read a picture's path itself, whatever loadResource answers.
// Outsized fonts and spacing are held to sizes a chat row can show. So
// whatever the HTML, a document costs a bounded amount of memory and time.
// The chat's HTML rows and the web view both show messages through it.
class SafeHtmlDocument : public QTextDocument {
  Q_OBJECT
 public:
  // Limits on what a message may make the row do.
  static constexpr qsizetype kMaxHtmlLength = 64 * 1024;
  static constexpr qsizetype kMaxPictureBytes = 2 * 1024 * 1024;
  static constexpr int kMaxPictureSide = 4096;
  // What one document may show: a picture that cannot be decoded smaller
  // than it is (receivedpictures::decodesScaled) only when it is drawn that
  // size or larger, and kMaxShownPictureBytes of pictures in all, each
  // counted at the size it is kept, the first pictures of the text first;
  // the other pictures are taken out. So no picture is decoded larger than
  // it is drawn or than it is, and the pictures of four documents at the
  // budget fit in the cache together: two messages at the budget on one
  // screen never push each other's pictures out at every read.
  static constexpr qint64 kMaxShownPictureBytes = 8 * 1024 * 1024;
  static constexpr double kMaxFontPixels = 48;
  static constexpr double kMaxSpacing = 100;

  // The HTML (cut at kMaxHtmlLength) read in the default font, pictures at
  // most `pictureWidth` wide. Always a new document: one that was laid out
  // before would lay pictures out (and look for their files) while reading.
  static std::unique_ptr<SafeHtmlDocument> fromMessageHtml(const QString& html, const QFont& font,
                                                           double pictureWidth);

  // The size the text takes at most `width` wide: its widest line (no wider
  // than `width`) by its height at that width. Lays the text out at that
  // width.
  QSizeF fitToWidth(double width);

  // How many loads the HTML asked for that were refused, and how many
  // pictures were taken out (for tests and the fuzz target).
  int refusedLoads() const { return refusedLoads_; }
  int removedPictures() const { return removedPictures_; }

  // How many resource loads were asked of the document once it was read
  // (by layout or drawing): none, when every picture it kept is in hand.
  int loadsAfterReading() const { return loadsAfterReading_; }

  // Inline pictures once decoded and scaled are kept, by their address and
  // the size they are kept at, within this many bytes (rows measured again,
  // and the web view of a message, do not decode again): the pictures of
  // four documents at the budget, and their entries' own bookkeeping.
  static constexpr qsizetype kPictureCacheBytes = 4 * kMaxShownPictureBytes + 2 * 1024 * 1024;
  static qsizetype cachedPictureBytes();
  // Empties the cache, and forgets the decodes under way.
  static void clearPictureCache();
  // How many pictures this document shows blank while they are decoded off
  // the main thread.
  int picturesAwaited() const { return static_cast<int>(awaited_.size()); }

  ~SafeHtmlDocument() override;

 protected:
  QVariant loadResource(int type, const QUrl& name) override;

 private:
  SafeHtmlDocument();
  void read(const QString& html, const QFont& font, double pictureWidth);
  // Takes out pictures that are not inline, fits inline ones, and holds
  // fonts and spacing to their limits.
  void sanitize(double pictureWidth);

  // A picture that takes its place now and is decoded off the main thread,
  // at `kept` pixels.
  static void decodeOffMainThread(const QByteArray& key, const QByteArray& payload, QSize kept);
  // It has come (a null image: it did not decode, and stays blank): kept,
  // and shown in place where a document awaits it.
  static void pictureDecoded(const QByteArray& key, const QImage& image);
  void pictureArrived(const QByteArray& key, const QImage& image);

  // The pictures awaited, by their cache key and address.
  std::vector<std::pair<QByteArray, QString>> awaited_;
  int refusedLoads_ = 0;
  int removedPictures_ = 0;
  int loadsAfterReading_ = 0;
  bool read_ = false;
};

}  // namespace ui
