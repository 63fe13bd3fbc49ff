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
#include "support/qt/HostilePictures.h"
#include "support/qt/LargePictures.h"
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

namespace {

// A JPEG whose EXIF block names the orientation (1 to 8, as cameras write it).
QByteArray jpegWithOrientation(const QImage& picture, int exifOrientation) {
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "JPEG");
  QByteArray app1("\xFF\xE1\x00\x22" "Exif\0\0" "MM\0\x2A\0\0\0\x08" "\0\x01" "\x01\x12\0\x03\0\0\0\x01", 28);
  app1 += char(0);
  app1 += char(exifOrientation);
  app1 += QByteArray("\0\0\0\0\0\0", 6);
  return jpeg.left(2) + app1 + jpeg.mid(2);
}

}  // namespace

// The size a picture row is laid out at comes from the files' headers; it is
// the size of the thumbnail decoding them would make, for every kind of
// picture: large and small, wide and tall, one with a "thumb_" file beside
// it (never read: the program writes none), photographs turned by their
// EXIF orientation, and files that are no picture.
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
  for (int o = 1; o <= 8; ++o) {
    const std::string name = "turned" + std::to_string(o) + ".jpg";
    ASSERT_TRUE(platform::writeFileAtomically(folder / name, jpegWithOrientation(picture(640, 480), o).toStdString()));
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
// GIF of 4 MiB of empty extensions and no frame, a JPEG of fill bytes, a PNG
// claiming 100,000 x 100,000 pixels) is read once: every later measure of
// its row reads nothing, until the file changes, or another comes.
TEST_F(ReceivedMediaTest, AFileThatGivesNoSizeIsReadOnceUntilItChanges) {
  const std::pair<std::string, QByteArray> hostile[] = {
      {"G1_frames.gif", testsupport::gifWithoutAFrame()},
      {"G2_photo.jpg", testsupport::jpegOfFillBytes()},
      {"G3_plan.png", testsupport::pngClaiming()},
  };
  for (const auto& [name, bytes] : hostile) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(platform::writeFileAtomically(inFolder(name), bytes.toStdString()));
    counting.sizesRead = 0;
    for (int measure = 0; measure < 3; ++measure)
      EXPECT_EQ(received.getThumbSize(name), (data::ThumbSize{68, 50}));
    EXPECT_EQ(counting.sizesRead, 1) << "the second and third measures read nothing";
  }

  // The GIF replaced by a picture under that name (another size and time): read again, and its size shows.
  QImage picture(120, 90, QImage::Format_RGB32);
  picture.fill(Qt::darkCyan);
  ASSERT_TRUE(picture.save(QString::fromStdString(inFolder("G1_frames.gif").string()), "PNG"));
  counting.sizesRead = 0;
  const double screen = pictures.mainScreenScale();
  EXPECT_EQ(received.getThumbSize("G1_frames.gif"), (data::ThumbSize{120 / screen, 90 / screen}));
  EXPECT_EQ(counting.sizesRead, 1);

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
