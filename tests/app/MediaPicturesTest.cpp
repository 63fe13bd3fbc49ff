// The media manager's pictures drawn by Qt: thumbnails of real files and the
// upright redraw, checked against the kit's own turning of a picture.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <cmath>

#include "app/QtImageDecoder.h"
#include "app/QtPictureTools.h"
#include "data/ArchiveManager.h"
#include "data/MultimediaManager.h"
#include "data/MyUserManager.h"
#include "platform/Files.h"
#include "platform/sim/SimWorld.h"
#include "support/RecordingAlertSounds.h"
#include "support/TempDir.h"
#include "support/ThreadBytesRead.h"
#include "support/qt/HostilePictures.h"
#include "support/qt/LargePictures.h"
#include "support/qt/PictureSamples.h"
#include "ui/Image.h"

namespace {

class MediaPicturesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    myUser.myUserInfo()->userAccount = "alice";
    ASSERT_TRUE(archive.prepareAccountFolders());
  }
  const app::QtImage* qt(const data::ImageRef& image) { return dynamic_cast<const app::QtImage*>(image.get()); }

  testsupport::ScopedXdgHome xdg;
  platform::sim::SimWorld world{xdg.configHome()};
  data::MyUserManager myUser;
  data::ArchiveManager archive{myUser, xdg.dataHome()};
  testsupport::RecordingAlertSounds sounds;
  app::QtImageDecoder decoder;
  app::QtPictureTools pictures;
  data::MultimediaManager manager{{world.loop, world.media, myUser, archive, sounds, decoder, pictures, {}, &world.pool}};
  // The thumbnail of a file, once its decoding (off the main thread) has run.
  data::ImageRef decodedThumb(data::MultimediaManager& media, const std::string& name) {
    media.getThumbWithFileID(name);
    world.loop.runFor(platform::Duration(100));
    return media.getThumbWithFileID(name);
  }
};

}  // namespace

TEST_F(MediaPicturesTest, ThumbnailsOfPictureFilesAreScaledForTheScreen) {
  QImage photo(600, 400, QImage::Format_RGB32);
  photo.fill(Qt::darkCyan);
  ASSERT_TRUE(photo.save(QString::fromStdString((*archive.absoluteFilePath() / "photo.png").string())));
  const double screen = pictures.mainScreenScale();
  const data::ImageRef thumb = decodedThumb(manager, "photo.png");
  ASSERT_NE(qt(thumb), nullptr);
  EXPECT_EQ(thumb->pixelWidth(), static_cast<int>(150 * screen));
  EXPECT_EQ(thumb->pixelHeight(), static_cast<int>(100 * screen));
  EXPECT_EQ(manager.getThumbSize("photo.png"), (data::ThumbSize{150, 100}));
  EXPECT_EQ(manager.getThumbSize("missing.png"), (data::ThumbSize{68, 50}));
}

// The size a picture row is laid out at comes from the files' headers; it is
// the size of the thumbnail decoding them would make, for every kind of
// picture: large and small, wide and tall, each format the program reads
// (a BMP stored downwards, WebPs lossy, lossless and extended), one with a
// "thumb_" file beside it (never read: the program writes none),
// photographs turned by their EXIF orientation, and files that are no
// picture.
TEST_F(MediaPicturesTest, SizesFromTheHeadersAreTheSizesOfTheDecodedThumbnails) {
  const auto folder = *archive.absoluteFilePath();
  auto save = [&](const QImage& image, const std::string& name, const char* format) {
    ASSERT_TRUE(image.save(QString::fromStdString((folder / name).string()), format)) << name;
  };
  auto picture = [](int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return image;
  };
  std::vector<std::string> names;
  save(picture(1280, 960), "photo.jpg", "JPG");
  save(picture(600, 400), "wide.png", "PNG");
  save(picture(300, 900), "tall.png", "PNG");
  save(picture(100, 80), "small.png", "PNG");
  save(picture(1000, 1000), "framed.png", "PNG");
  save(picture(90, 120), "thumb_framed.png", "PNG");
  names = {"photo.jpg", "wide.png", "tall.png", "small.png", "framed.png"};
  const std::pair<std::string, QByteArray> otherFormats[] = {
      {"photo.bmp", testsupport::written(picture(600, 400), "bmp")},
      {"lossy.webp", testsupport::written(picture(600, 400), "webp")},
      {"lossless.webp", testsupport::written(picture(300, 900), "webp", 100)},
      {"extended.webp", testsupport::extendedWebp({500, 300})},
      {"animation.gif", testsupport::smallGif({240, 180})},
  };
  for (const auto& [name, bytes] : otherFormats) {
    ASSERT_TRUE(platform::writeFileAtomically(folder / name, bytes.toStdString())) << name;
    names.push_back(name);
  }
  // Rows stored downwards (a negative height).
  QByteArray downwards = testsupport::written(picture(400, 600), "bmp");
  downwards.replace(22, 4, QByteArray::fromHex("a8fdffff"));
  ASSERT_TRUE(platform::writeFileAtomically(folder / "downwards.bmp", downwards.toStdString()));
  names.push_back("downwards.bmp");
  for (int o = 1; o <= 8; ++o) {
    const std::string name = "turned" + std::to_string(o) + ".jpg";
    ASSERT_TRUE(platform::writeFileAtomically(
        folder / name, testsupport::jpegWithOrientation(picture(640, 480), o).toStdString()));
    names.push_back(name);
  }
  ASSERT_TRUE(platform::writeFileAtomically(folder / "broken.jpg", "\xFF\xD8\xFF\xE0 not a picture"));
  names.push_back("broken.jpg");
  names.push_back("missing.png");

  data::MultimediaManager decoding{
      {world.loop, world.media, myUser, archive, sounds, decoder, pictures, {}, &world.pool}};
  for (const auto& name : names) {
    SCOPED_TRACE(name);
    const data::ThumbSize fromHeaders = manager.getThumbSize(name);
    // The thumbnail decoded first: its size is then the decoded picture's.
    decodedThumb(decoding, name);
    EXPECT_EQ(fromHeaders, decoding.getThumbSize(name));
  }
  const double screen = pictures.mainScreenScale();
  auto points = [screen](int w, int h) { return data::ThumbSize{w / screen, h / screen}; };
  EXPECT_EQ(manager.getThumbSize("framed.png"), (data::ThumbSize{150, 150}));  // its own picture, not the "thumb_" file
  EXPECT_EQ(manager.getThumbSize("small.png"), points(100, 80));
  const int side = static_cast<int>(150 * screen);
  for (const auto& [name, size] : {std::pair<std::string, QSize>{"downwards.bmp", {400, 600}},
                                   {"lossless.webp", {300, 900}},
                                   {"animation.gif", {240, 180}}}) {
    const QSize fitted = size.scaled(side, side, Qt::KeepAspectRatio);
    EXPECT_NEAR(manager.getThumbSize(name).width, fitted.width() / screen, 1) << name;
    EXPECT_NEAR(manager.getThumbSize(name).height, fitted.height() / screen, 1) << name;
  }
  // Orientations 5 to 8 stand a landscape photograph upright as a portrait.
  const QSize box(static_cast<int>(150 * screen), static_cast<int>(150 * screen));
  const QSize landscape = QSize(640, 480).scaled(box, Qt::KeepAspectRatio);
  for (int o = 1; o <= 8; ++o) {
    const QSize seen = o >= 5 ? landscape.transposed() : landscape;
    EXPECT_NEAR(manager.getThumbSize("turned" + std::to_string(o) + ".jpg").width, seen.width() / screen, 1) << o;
    EXPECT_NEAR(manager.getThumbSize("turned" + std::to_string(o) + ".jpg").height, seen.height() / screen, 1) << o;
  }
  EXPECT_EQ(manager.getThumbSize("broken.jpg"), (data::ThumbSize{68, 50}));
  EXPECT_EQ(manager.getThumbSize("missing.png"), (data::ThumbSize{68, 50}));
}

TEST_F(MediaPicturesTest, TheUprightRedrawMatchesTheKitsTurnForEveryOrientation) {
  QImage bitmap(3, 2, QImage::Format_ARGB32_Premultiplied);
  const QRgb colours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF};
  for (int i = 0; i < 6; ++i) bitmap.setPixel(i % 3, i / 3, colours[i]);
  for (int o = 0; o < 8; ++o) {
    auto picture = std::make_shared<app::QtImage>(bitmap, 1.0, o);
    const data::ImageRef fixed = manager.fixOrientation(picture);
    ASSERT_NE(qt(fixed), nullptr) << o;
    const QImage expected = ui::Image(bitmap, 1.0, static_cast<ui::ImageOrientation>(o))
                                .uprightBitmap()
                                .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(qt(fixed)->image().convertToFormat(QImage::Format_ARGB32_Premultiplied), expected) << "orientation " << o;
    EXPECT_EQ(fixed->orientation(), 0);
  }
}

namespace {

// The program's decoder, counting what it is asked to decode.
class CountingDecoder : public data::ImageDecoder {
 public:
  data::ImageRef decodeFile(const std::filesystem::path& file) const override {
    ++decoded;
    return real.decodeFile(file);
  }
  data::ImageRef decodeFileFitted(const std::filesystem::path& file, double side) const override {
    ++decoded;
    return real.decodeFileFitted(file, side);
  }
  data::ImageRef imageNamed(const std::string& name) const override { return real.imageNamed(name); }
  // A header read is not a decode: the program's own decoder reads sizes without one.
  std::optional<data::PictureSize> readSize(const std::filesystem::path& file) const override {
    ++sizesRead;
    return real.readSize(file);
  }
  data::SizeWithin readSizeWithin(const std::filesystem::path& file, std::uint64_t bytes) const override {
    ++sizesRead;
    return real.readSizeWithin(file, bytes);
  }
  app::QtImageDecoder real;
  mutable int decoded = 0;
  mutable int sizesRead = 0;
};

// The simulated media, counting its probes.
class CountingMedia : public platform::sim::SimMedia {
 public:
  using SimMedia::SimMedia;
  double durationOfAudioFile(const std::filesystem::path& file) override {
    ++probes;
    return SimMedia::durationOfAudioFile(file);
  }
  int probes = 0;
};

class ReceivedMediaTest : public MediaPicturesTest {
 protected:
  std::filesystem::path inFolder(const std::string& name) { return *archive.absoluteFilePath() / name; }
  CountingDecoder counting;
  CountingMedia media{world.loop};
  data::MultimediaManager received{
      {world.loop, media, myUser, archive, sounds, counting, pictures, {}, &world.pool}};
};

}  // namespace

TEST_F(ReceivedMediaTest, PicturesDecodeOnlyInTheAllowedFormatsAndAFailureIsRemembered) {
  // An SVG "picture" that would draw a local file's pixels.
  QImage secret(20, 20, QImage::Format_RGB32);
  secret.fill(Qt::magenta);
  const QString secretPath = QString::fromStdString(inFolder("secret.png").string());
  ASSERT_TRUE(secret.save(secretPath));
  const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                          "width=\"20\" height=\"20\"><image xlink:href=\"file://" + secretPath.toStdString() +
                          "\" width=\"20\" height=\"20\"/></svg>";
  ASSERT_TRUE(platform::writeFileAtomically(inFolder("G1_photo.jpg"), svg));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(decodedThumb(received, "G1_photo.jpg"), nullptr);
    EXPECT_EQ(received.getThumbSize("G1_photo.jpg"), (data::ThumbSize{68, 50}));
  }
  EXPECT_EQ(counting.decoded, 1) << "a file that does not decode is tried once while it stays the same";
  EXPECT_EQ(received.thumbState("G1_photo.jpg"), data::MultimediaManager::ThumbState::Undecodable);

  // The same name, now a real picture (another size): decoded again, and shown.
  QImage photo(300, 200, QImage::Format_RGB32);
  photo.fill(Qt::darkCyan);
  ASSERT_TRUE(photo.save(QString::fromStdString(inFolder("G1_photo.jpg").string()), "JPEG"));
  EXPECT_NE(decodedThumb(received, "G1_photo.jpg"), nullptr);
  EXPECT_EQ(counting.decoded, 2);
}

// Photos as cameras make them, up to 100 million pixels, get their
// thumbnails: decoded on the pool, never on the main thread, at the
// thumbnail's size (JPEG and PNG are never made larger on the way); until
// then the name is being decoded, which is not the same as missing.
TEST_F(ReceivedMediaTest, PhotosOfAnySizeGetThumbnailsDecodedOffTheMainThreadAtTheirSize) {
  struct Case {
    const char* format;
    QSize size;
    bool scaledDecode;  // the reader decodes at the thumbnail's size
    QImage::Format pixels = QImage::Format_RGB32;
  };
  const std::vector<Case> cases = {
      {"jpeg", {5000, 3750}, true}, {"jpeg", {6000, 4000}, true}, {"jpeg", {12000, 8000}, true},
      {"png", {5000, 3750}, true},  {"png", {6000, 4000}, true},  {"png", {12000, 8000}, true},
      // Decoded whole first (one at a time), past the limit of a plain decode.
      {"webp", {6000, 4000}, false}, {"png", {6000, 4000}, false, QImage::Format_Grayscale8},
  };
  std::vector<std::string> ready;
  auto token = received.listenForThumbnails([&](const std::string& name) { ready.push_back(name); });
  const double screen = pictures.mainScreenScale();
  const int box = static_cast<int>(std::ceil(150 * screen));
  for (const Case& c : cases) {
    const std::string name = "G_" + std::to_string(c.size.width()) + "x" + std::to_string(c.size.height()) +
                             (c.pixels == QImage::Format_RGB32 ? "" : "_grey") + "." + c.format;
    SCOPED_TRACE(name);
    ASSERT_TRUE(platform::writeFileAtomically(inFolder(name),
                                              testsupport::largePicture(c.format, c.size, c.pixels).toStdString()));
    testsupport::DecodedPictures decoded;
    ready.clear();
    EXPECT_EQ(received.getThumbWithFileID(name), nullptr);
    EXPECT_EQ(received.thumbState(name), data::MultimediaManager::ThumbState::Decoding);
    EXPECT_EQ(decoded.count(), 0) << "nothing decoded on the main thread";
    world.loop.runFor(platform::Duration(100));
    EXPECT_EQ(ready, std::vector<std::string>{name});
    const data::ImageRef thumb = received.getThumbWithFileID(name);
    ASSERT_NE(qt(thumb), nullptr);
    const QSize expected = c.size.scaled(box, box, Qt::KeepAspectRatio);
    EXPECT_NEAR(thumb->pixelWidth(), expected.width(), 1);
    EXPECT_NEAR(thumb->pixelHeight(), expected.height(), 1);
    EXPECT_EQ(received.getThumbSize(name).width, thumb->pixelWidth() / screen);
    ASSERT_EQ(decoded.count(), 1);
    if (c.scaledDecode) {
      EXPECT_LE(std::max(decoded.largest().width(), decoded.largest().height()), box);
    } else {
      EXPECT_EQ(decoded.largest(), c.size);
    }
  }
  // Past 100 million pixels a photo is no picture this program shows.
  QByteArray huge = testsupport::largePicture("bmp", {8, 6});
  huge.replace(18, 8, QByteArray::fromHex("E02E0000E0230000"));  // 12000 x 9184
  ASSERT_TRUE(platform::writeFileAtomically(inFolder("G_huge.bmp"), huge.toStdString()));
  EXPECT_EQ(decodedThumb(received, "G_huge.bmp"), nullptr);
  EXPECT_EQ(received.thumbState("G_huge.bmp"), data::MultimediaManager::ThumbState::Undecodable);
  EXPECT_EQ(received.thumbState("G_none.jpg"), data::MultimediaManager::ThumbState::Absent);
}

TEST_F(ReceivedMediaTest, ClipLengthsAreProbedOffTheMainThreadOnceAndAFailureIsRemembered) {
  ASSERT_TRUE(platform::sim::SimMedia::writeSoundFile(inFolder("G2_voice.m4a"), 7.5));
  ASSERT_TRUE(platform::writeFileAtomically(inFolder("G3_broken.m4a"), "not a clip"));
  std::vector<std::string> known;
  auto token = received.listenForDurations([&](const std::string& name) { known.push_back(name); });

  // Asked while rows are laid out: nothing is probed on the spot.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(received.durationOfFile("G2_voice.m4a"), 0);
    EXPECT_EQ(received.durationOfFile("G3_broken.m4a"), 0);
  }
  EXPECT_EQ(media.probes, 0);
  world.loop.runFor(platform::Duration(100));
  EXPECT_EQ(media.probes, 2) << "one probe a file";
  EXPECT_EQ(known, (std::vector<std::string>{"G2_voice.m4a", "G3_broken.m4a"}));

  for (int i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(received.durationOfFile("G2_voice.m4a"), 7.5);
    EXPECT_EQ(received.durationOfFile("G3_broken.m4a"), 0);
  }
  world.loop.runFor(platform::Duration(100));
  EXPECT_EQ(media.probes, 2) << "the failure is remembered too";

  // A changed file is probed again; meanwhile its last length stands.
  ASSERT_TRUE(platform::sim::SimMedia::writeSoundFile(inFolder("G2_voice.m4a"), 12.25));
  std::filesystem::last_write_time(inFolder("G2_voice.m4a"),
                                   std::filesystem::last_write_time(inFolder("G2_voice.m4a")) + std::chrono::seconds(5));
  EXPECT_DOUBLE_EQ(received.durationOfFile("G2_voice.m4a"), 7.5);
  world.loop.runFor(platform::Duration(100));
  EXPECT_DOUBLE_EQ(received.durationOfFile("G2_voice.m4a"), 12.25);
  EXPECT_EQ(media.probes, 3);
}

// Rows are measured at every layout. A received file that gives no size (a
// GIF of 4 MiB of empty extensions and no frame, a JPEG of fill bytes three
// times the headers' bound, a PNG claiming 100,000 x 100,000 pixels) costs
// the main thread its first 64 KiB at most, as the kernel counts what the
// thread reads (whatever reads it); a header that goes on past them is read
// on the pool, never past the bound. Found sizeless, the file is
// not read again by any later measure of its row, until it changes, or
// another comes.
TEST_F(ReceivedMediaTest, AFileThatGivesNoSizeIsReadOnceOffTheMainThreadUntilItChanges) {
  const struct {
    std::string name;
    QByteArray bytes;
    bool headerGoesOn;
  } hostile[] = {
      {"G1_frames.gif", testsupport::gifWithoutAFrame(), true},
      {"G2_photo.jpg", testsupport::jpegOfFillBytes(3 * ui::pictureheaders::kHeaderWalkLimit), true},
      {"G3_plan.png", testsupport::pngClaiming(), false},
  };
  testsupport::HeaderBytesRead read;
  std::vector<std::string> told;
  auto token = received.listenForThumbnails([&](const std::string& name) { told.push_back(name); });
  for (const auto& c : hostile) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(platform::writeFileAtomically(inFolder(c.name), c.bytes.toStdString()));
    read.take();
    counting.sizesRead = 0;
    testsupport::ThreadBytesRead kernel;
    for (int measure = 0; measure < 3; ++measure)
      EXPECT_EQ(received.getThumbSize(c.name), (data::ThumbSize{68, 50}));
    // Whatever reads the files, the kernel counts no more than that from
    // this thread (and a little for reading its count).
    EXPECT_LE(kernel.take(), static_cast<long long>(data::MultimediaManager::kSizeBytesOnMainThread) + 1024);
    const qint64 onTheMainThread = read.take();
    EXPECT_GT(onTheMainThread, 0);
    EXPECT_LE(onTheMainThread, static_cast<qint64>(data::MultimediaManager::kSizeBytesOnMainThread));
    world.loop.runFor(platform::Duration(100));
    EXPECT_LE(kernel.take(), ui::pictureheaders::kHeaderWalkLimit + 1024) << "the pool's read, counted by the kernel";
    const qint64 onThePool = read.take();
    EXPECT_EQ(onThePool > 0, c.headerGoesOn) << onThePool;
    EXPECT_LE(onThePool, ui::pictureheaders::kHeaderWalkLimit) << "never past the bound";
    EXPECT_EQ(counting.sizesRead, c.headerGoesOn ? 2 : 1) << "once here, once on the pool";
    for (int measure = 0; measure < 3; ++measure)
      EXPECT_EQ(received.getThumbSize(c.name), (data::ThumbSize{68, 50}));
    world.loop.runFor(platform::Duration(100));
    EXPECT_LE(kernel.take(), 1024) << "nothing but the count itself";
    EXPECT_EQ(read.take(), 0) << "later measures read nothing";
  }
  EXPECT_TRUE(told.empty()) << "no size came";

  // The GIF replaced by a picture under that name (another size and time):
  // read again, all of it here, and its size shows.
  QImage picture(120, 90, QImage::Format_RGB32);
  picture.fill(Qt::darkCyan);
  ASSERT_TRUE(picture.save(QString::fromStdString(inFolder("G1_frames.gif").string()), "PNG"));
  counting.sizesRead = 0;
  const double screen = pictures.mainScreenScale();
  EXPECT_EQ(received.getThumbSize("G1_frames.gif"), (data::ThumbSize{120 / screen, 90 / screen}));
  EXPECT_EQ(counting.sizesRead, 1);
  EXPECT_GT(read.take(), 0);

  // A "thumb_" file that comes beside the JPEG is none of the program's: nothing is read.
  ASSERT_TRUE(picture.save(QString::fromStdString(inFolder("thumb_G2_photo.jpg").string()), "PNG"));
  counting.sizesRead = 0;
  EXPECT_EQ(received.getThumbSize("G2_photo.jpg"), (data::ThumbSize{68, 50}));
  EXPECT_EQ(counting.sizesRead, 0);

  // A name without a file, then its download.
  EXPECT_EQ(received.getThumbSize("G4_later.png"), (data::ThumbSize{68, 50}));
  ASSERT_TRUE(picture.save(QString::fromStdString(inFolder("G4_later.png").string()), "PNG"));
  EXPECT_EQ(received.getThumbSize("G4_later.png"), (data::ThumbSize{120 / screen, 90 / screen}));
}

// A photo whose frame comes after 240,000 bytes of other blocks (a camera's
// large EXIF and preview blocks): the main thread reads its first 64 KiB
// once and lays its row out at the placeholder's size; the pool reads on
// and the row hears of the name, as of a thumbnail, then measures the size
// its thumbnail has, reading nothing more.
TEST_F(ReceivedMediaTest, AHeaderLongerThanTheMainThreadReadsIsReadOnThePool) {
  QByteArray blocks;
  for (int i = 0; i < 4; ++i) blocks += testsupport::jpegSegment(0xE2, QByteArray(60000, 'p'));
  const QByteArray photo = testsupport::written(testsupport::sampleBitmap({640, 480}), "jpeg");
  const std::string name = "G5_camera.jpg";
  ASSERT_TRUE(platform::writeFileAtomically(inFolder(name), (photo.left(2) + blocks + photo.mid(2)).toStdString()));
  std::vector<std::string> told;
  auto token = received.listenForThumbnails([&](const std::string& n) { told.push_back(n); });
  testsupport::HeaderBytesRead read;
  EXPECT_EQ(received.getThumbSize(name), (data::ThumbSize{68, 50}));
  EXPECT_EQ(received.getThumbSize(name), (data::ThumbSize{68, 50}));
  EXPECT_EQ(read.take(), static_cast<qint64>(data::MultimediaManager::kSizeBytesOnMainThread)) << "once";
  EXPECT_TRUE(told.empty());

  world.loop.runFor(platform::Duration(100));
  EXPECT_EQ(told, std::vector<std::string>{name});
  const qint64 onThePool = read.take();
  EXPECT_GT(onThePool, 0);
  EXPECT_LE(onThePool, ui::pictureheaders::kHeaderWalkLimit);
  const data::ThumbSize size = received.getThumbSize(name);
  EXPECT_EQ(read.take(), 0);
  EXPECT_EQ(counting.decoded, 0) << "a size is no decode";
  data::MultimediaManager decoding{
      {world.loop, world.media, myUser, archive, sounds, decoder, pictures, {}, &world.pool}};
  ASSERT_NE(decodedThumb(decoding, name), nullptr);
  EXPECT_EQ(size, decoding.getThumbSize(name)) << "the size its thumbnail has";
  const double screen = pictures.mainScreenScale();
  const QSize fitted = QSize(640, 480).scaled(static_cast<int>(150 * screen), static_cast<int>(150 * screen),
                                              Qt::KeepAspectRatio);
  EXPECT_NEAR(size.width, fitted.width() / screen, 1);
}
