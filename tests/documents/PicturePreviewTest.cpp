// A received photo as cameras make them, previewed from its file details in
// the program's window: it shows as a picture (not as its bytes in text),
// decoded off the main thread at the screen's size.
#include "DocumentsFixture.h"
#include "core/FileTransfers.h"
#include "peer/FakeFileServer.h"
#include "platform/Files.h"
#include "screens/files/AttachmentDetailViewController.h"
#include "screens/files/FilePreviewViewController.h"
#include "support/qt/LargePictures.h"
#include "ui/Device.h"
#include "ui/ImageView.h"
#include "ui/UiTestSupport.h"

namespace {

class PicturePreview : public doctest::DocumentsTest {
 protected:
  PicturePreview() {
    files.listen(world.network, "127.0.0.1", 6663);
    logIn();
    window.mainScreen()->setSelectedIndex(2);
    run(0.5);
  }
  peer::FakeFileServer files;
};

TEST_F(PicturePreview, APhotoOf24MillionPixelsPreviewsAsAPictureDecodedAtTheScreensSize) {
  // 6000 × 4000 is 24 million pixels, far more than any screen shows, so a decode at full size
  // would differ from the fitted size checked below.
  const QByteArray photo = testsupport::largePicture("jpeg", {6000, 4000});
  files.putFile("GP", "photo.jpg", photo.toStdString());
  // Writing the whole photo under its download name gives the detail screen a complete local copy,
  // so its button offers "Preview file" and no transfer happens.
  const auto folder = *root.archive().absoluteFilePath();
  ASSERT_TRUE(platform::makeFolders(folder));
  ASSERT_TRUE(platform::writeFileAtomically(folder / core::FileTransfers::downloadFileName("GP", "photo.jpg"),
                                            photo.toStdString()));
  auto* details = new screens::AttachmentDetailViewController("GP", "GP_photo.jpg", std::to_string(photo.size()),
                                                              world.notifications);
  stack()->pushViewController(details, false);
  run(0.5);
  ASSERT_EQ(details->buttonTitle().toStdString(), "Preview file");

  // Created only after setup, so it counts just the decodes that the preview makes.
  testsupport::DecodedPictures decoded;
  uitest::tap(details->bottomButton());
  // flush handles pending events without letting time pass, so a zero count shows that no decode
  // ran inside the tap's handling.
  flush();
  EXPECT_EQ(decoded.count(), 0) << "nothing decoded while the press is handled";
  run(1);
  auto* preview = top<screens::FilePreviewViewController>();
  ASSERT_NE(preview, nullptr);
  EXPECT_TRUE(preview->showsPicture());
  EXPECT_TRUE(preview->shownText().isEmpty());
  auto* picture = preview->findChild<ui::ImageView*>("previewPicture");
  ASSERT_NE(picture, nullptr);
  // The ratio is clamped to 1–4, so the expected size is in device pixels; for example, a ratio of
  // 2 on a 1280 × 800 screen gives 2560 × 1600.
  const double ratio = std::clamp(window.devicePixelRatioF(), 1.0, 4.0);
  const QSize screen = (QSizeF(ui::Device::mainScreenSize()) * ratio).toSize();
  EXPECT_EQ(picture->image().bitmap().size(), ui::receivedpictures::fittedSize({6000, 4000}, screen));
  // Exactly one decode is expected, and it is at the shown size, not at 6000 × 4000.
  EXPECT_EQ(decoded.made(), std::vector<QSize>{picture->image().bitmap().size()});
}

}  // namespace
