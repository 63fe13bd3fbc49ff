// The media manager's pictures drawn by Qt: thumbnails of real files and the
// upright redraw, checked against the kit's own turning of a picture.
#include <gtest/gtest.h>

#include <QImage>

#include "app/QtImageDecoder.h"
#include "app/QtPictureTools.h"
#include "data/ArchiveManager.h"
#include "data/MultimediaManager.h"
#include "data/MyUserManager.h"
#include "platform/sim/SimWorld.h"
#include "support/RecordingAlertSounds.h"
#include "support/TempDir.h"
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
  data::MultimediaManager manager{{world.loop, world.media, myUser, archive, sounds, decoder, pictures, {}}};
};

}  // namespace

TEST_F(MediaPicturesTest, ThumbnailsOfPictureFilesAreScaledForTheScreen) {
  QImage photo(600, 400, QImage::Format_RGB32);
  photo.fill(Qt::darkCyan);
  ASSERT_TRUE(photo.save(QString::fromStdString((*archive.absoluteFilePath() / "photo.png").string())));
  const double screen = pictures.mainScreenScale();
  const data::ImageRef thumb = manager.getThumbWithFileID("photo.png");
  ASSERT_NE(qt(thumb), nullptr);
  EXPECT_EQ(thumb->pixelWidth(), static_cast<int>(150 * screen));
  EXPECT_EQ(thumb->pixelHeight(), static_cast<int>(100 * screen));
  EXPECT_EQ(manager.getThumbSize("photo.png"), (data::ThumbSize{150, 100}));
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
