/*
 * Tests the full-screen picture viewer. They cover paging by offset, sideways wheel and drag;
 * zooming by double tap and Ctrl+wheel; closing on a single tap; saving on a long press into the
 * desktop's Pictures folder; and loading pages from file addresses in the background. The fixture
 * points the user-dirs Pictures entry at a temporary folder and installs a simulated pool, so each
 * loop.runFor both advances timers and completes pending decodes and writes. The geometry checks
 * rest on a 320 x 568 main screen, which the asserted frames bear out.
 */
#include "shell/MP_ImageBrowser.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QPointer>
#include <QUrl>
#include <QWheelEvent>
#include <algorithm>
#include <fstream>
#include <set>

#include "core/UserTexts.h"
#include "platform/sim/SimQueues.h"
#include "support/TempDir.h"
#include "support/qt/LargePictures.h"
#include "ui/Button.h"
#include "ui/Delays.h"
#include "ui/Device.h"
#include "ui/ImageView.h"
#include "ui/PageControl.h"
#include "ui/StatusNotice.h"
#include "ui/UiTestSupport.h"

namespace {

// A solid single-colour RGB32 picture, so a saved copy can be identified by the colour of any one
// pixel.
ui::Image picture(int width, int height, QColor color = Qt::red) {
  QImage bitmap(width, height, QImage::Format_RGB32);
  bitmap.fill(color);
  return ui::Image(bitmap);
}

QString text(const char* utf8) { return QString::fromUtf8(utf8); }

// `count` copies of `photo` as files in `dir`, by their file addresses;
// fewer when one cannot be written.
QStringList photoAddresses(const testsupport::TempDir& dir, const QByteArray& photo, int count) {
  QStringList addresses;
  for (int i = 0; i < count; ++i) {
    // Files are named photo0.jpg, photo1.jpg, ... so every copy is a distinct file with the same
    // bytes.
    const QString path = QString::fromStdString((dir.path() / ("photo" + std::to_string(i) + ".jpg")).string());
    QFile file(path);
    // Stops at the first open or short write, so callers assert the returned count to catch a
    // partly written set.
    if (!file.open(QIODevice::WriteOnly) || file.write(photo) != photo.size()) break;
    addresses << QUrl::fromLocalFile(path).toString();
  }
  return addresses;
}

class ImageBrowserTest : public uitest::UiTest {
 protected:
  void SetUp() override {
    // The base setup runs first because xdg, loop and window are used by the steps below.
    UiTest::SetUp();
    // Pictures decoded in the background are decoded as the loop runs.
    ui::setBackgroundPool(&pool);
    // Pictures sits beside the data home, inside the temporary XDG tree, so saved files never
    // reach the real home folder.
    picturesDir = xdg.dataHome().parent_path() / "Pictures";
    pointPicturesAt(QString::fromStdString(picturesDir.string()));
  }
  void TearDown() override {
    // Resets any loader installed by a test such as AnInstalledLoaderServesOtherAddresses, so
    // later tests fall back to the viewer's own file loading.
    shell::MP_PhotoImageView::setImageLoader({});
    UiTest::TearDown();
    // The pool is detached only after the base teardown, so anything still queued during teardown
    // still has a pool.
    ui::setBackgroundPool(nullptr);
  }
  platform::sim::SimPool pool{loop};

  // The Pictures folder as the desktop's user-dirs file names it.
  void pointPicturesAt(const QString& folder) {
    // Opening with std::ofstream truncates, so each call replaces the previous Pictures entry
    // instead of adding a second one.
    std::ofstream out(xdg.configHome() / "user-dirs.dirs");
    out << "XDG_PICTURES_DIR=\"" << folder.toStdString() << "\"\n";
  }

  shell::MP_ImageBrowser* showBrowser(const std::vector<ui::Image>& images, int selected = 0) {
    auto* browser = new shell::MP_ImageBrowser(ui::Device::mainScreenBounds(), images);
    // Index 0 is the default, so setSelectedIndex is called only for other pages.
    if (selected) browser->setSelectedIndex(selected);
    browser->show();
    // flush lets the layout triggered by show() settle before the caller reads frames.
    flush();
    return browser;
  }

  QStringList savedFiles() const {
    // Files only, sorted by name, so a stray subfolder is not counted and the order is stable.
    return QDir(QString::fromStdString(picturesDir.string())).entryList(QDir::Files, QDir::Name);
  }

  void longPress(QWidget* view) {
    uitest::press(view, view->rect().center());
    // Held for 0.6 s, longer than the 0.5 s after which
    // LongPressSavesTheCurrentPictureAndClosesAfterOneSecond expects the press to be recognised.
    loop.runFor(platform::seconds(0.6));
    uitest::release(view, view->rect().center());
  }

  void doubleTap(QWidget* view, const QPoint& at) {
    uitest::tap(view, at);
    // The taps are 0.1 s apart. The 0.5 s afterwards matches how long SingleTapClosesTheViewer
    // waits for a tap to close the viewer, so a double tap that also counted as a single tap would
    // show as a closed viewer.
    loop.runFor(platform::seconds(0.1));
    uitest::tap(view, at);
    loop.runFor(platform::seconds(0.5));
  }

  testsupport::ScopedXdgHome xdg;
  std::filesystem::path picturesDir;
};

TEST_F(ImageBrowserTest, PagesAreLaidOutWithTheirTagsAndThePageControlIsCentredAboveTheBottom) {
  // Each page is one screen wide, so page i starts at x = i * 320 and the content is 3 * 320 = 960
  // wide.
  auto* browser = showBrowser({picture(640, 480), picture(100, 1136), picture(50, 50)});
  ASSERT_EQ(browser->numberOfPages(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(browser->pageAt(i)->tag(), 100 + i);
    EXPECT_EQ(browser->pageAt(i)->frame(), QRect(i * 320, 0, 320, 568));
  }
  EXPECT_EQ(browser->browseScrollView()->contentSize(), QSizeF(960, 568));
  // The page control is 16 points per page, centred and 60 above the bottom: 3 pages give 48 wide
  // at x = (320 - 48) / 2 = 136 and y = 568 - 60 = 508.
  EXPECT_EQ(browser->pageControl()->frame(), QRect(136, 508, 48, 20));
  EXPECT_FALSE(browser->pageControl()->isHidden());
  EXPECT_EQ(browser->parentWidget(), window.get()) << "laid over the key window";

  // Fitted by the tighter side and centred.
  EXPECT_EQ(browser->pageAt(0)->imageView()->frame(), QRect(0, 164, 320, 240));
  // 640 x 480 has ratios 0.5 and 1.18, so it is scaled by 0.5 to 320 x 240 at y = (568 - 240) / 2
  // = 164. 100 x 1136 has ratios 3.2 and 0.5, so it becomes 50 x 568 at x = (320 - 50) / 2 = 135.
  EXPECT_EQ(browser->pageAt(1)->imageView()->frame(), QRect(135, 0, 50, 568));
}

TEST_F(ImageBrowserTest, ASinglePictureHidesThePageControl) {
  auto* browser = showBrowser({picture(320, 568)});
  EXPECT_TRUE(browser->pageControl()->isHidden());
  // Even when hidden it is still laid out: one page gives 16 wide at x = (320 - 16) / 2 = 152.
  EXPECT_EQ(browser->pageControl()->frame(), QRect(152, 508, 16, 20));
}

TEST_F(ImageBrowserTest, SelectedIndexAndScrollingMoveThePageControl) {
  auto* browser = showBrowser({picture(10, 10), picture(10, 10), picture(10, 10)}, 2);
  EXPECT_EQ(browser->selectedIndex(), 2);
  // Selecting page 2 scrolls to 2 * 320 = 640.
  EXPECT_EQ(browser->browseScrollView()->contentOffset(), QPointF(640, 0));
  EXPECT_EQ(browser->pageControl()->currentPage(), 2);

  browser->browseScrollView()->setContentOffset(QPointF(160, 0));
  // 160 / 320 = 0.5 rounds to page 1, and 159 / 320 = 0.497 rounds to page 0.
  EXPECT_EQ(browser->pageControl()->currentPage(), 1) << "halfway rounds away from zero";
  browser->browseScrollView()->setContentOffset(QPointF(159, 0));
  EXPECT_EQ(browser->pageControl()->currentPage(), 0);

  // The sideways wheel pages too (a page per notch).
  browser->browseScrollView()->setContentOffset(QPointF(0, 0));
  // An angle delta of -120 on the x axis is one notch. It moves one page forward, from offset 0 to
  // 320.
  QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(-120, 0), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(browser->browseScrollView(), &wheel);
  EXPECT_EQ(browser->browseScrollView()->contentOffset(), QPointF(320, 0));
  EXPECT_EQ(browser->pageControl()->currentPage(), 1);
}

TEST_F(ImageBrowserTest, DraggingAcrossAPicturePagesTheViewer) {
  QPointer<shell::MP_ImageBrowser> browser = showBrowser({picture(640, 480), picture(640, 480)});
  QWidget* image = browser->pageAt(0)->imageView();
  uitest::press(image, QPoint(300, 100));
  // The drag runs from x = 300 to x = 40, 260 points to the left in steps of 40, which is enough
  // to settle on the next page.
  for (int x = 280; x >= 40; x -= 40) uitest::moveTo(image, QPoint(x, 100));
  uitest::release(image, QPoint(40, 100));
  EXPECT_EQ(browser->browseScrollView()->contentOffset(), QPointF(320, 0));
  EXPECT_EQ(browser->pageControl()->currentPage(), 1);
  // Time is given for any tap handling to fire, so a drag mistaken for a tap would have closed the
  // viewer by the check below.
  loop.runFor(platform::seconds(0.5));
  flush();
  EXPECT_TRUE(browser) << "a drag is no tap";
}

TEST_F(ImageBrowserTest, DoubleTapZoomsInToThreeAndBackWithoutClosing) {
  QPointer<shell::MP_ImageBrowser> browser = showBrowser({picture(640, 480), picture(640, 480)});
  shell::MP_PhotoImageView* page = browser->pageAt(0);
  EXPECT_EQ(page->contentScrollView()->maximumZoomScale(), 3.0);

  doubleTap(page->imageView(), QPoint(80, 60));
  flush();
  ASSERT_TRUE(browser);
  EXPECT_DOUBLE_EQ(page->contentScrollView()->zoomScale(), 3.0);
  EXPECT_TRUE(page->isScaled());
  // At zoom 3 the 320 x 240 fitted picture becomes 960 x 720.
  EXPECT_EQ(page->imageView()->size(), QSize(960, 720));
  // Zoomed around the tapped point: (80, 60) becomes (240, 180), the middle of the view.
  EXPECT_EQ(page->contentScrollView()->contentOffset(), QPointF(80, 0));

  doubleTap(page->imageView(), QPoint(240, 180));
  flush();
  ASSERT_TRUE(browser) << "a double tap never closes the viewer";
  EXPECT_DOUBLE_EQ(page->contentScrollView()->zoomScale(), 1.0);
  EXPECT_FALSE(page->isScaled());
  // Zooming back to 1 puts the picture back at its fitted, centred frame from the first test.
  EXPECT_EQ(page->imageView()->frame(), QRect(0, 164, 320, 240)) << "centred again";
}

TEST_F(ImageBrowserTest, CtrlWheelPinchesTheCurrentPage) {
  auto* browser = showBrowser({picture(640, 480)});
  ui::ScrollView* scroll = browser->pageAt(0)->contentScrollView();
  // Ctrl with a vertical angle delta of +240, two notches, zooms in. The check only bounds the
  // result between 1.3 and the maximum.
  QWheelEvent in(QPointF(160, 284), QPointF(160, 284), QPoint(), QPoint(0, 240), Qt::NoButton, Qt::ControlModifier,
                 Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(scroll, &in);
  EXPECT_GT(scroll->zoomScale(), 1.3);
  EXPECT_LT(scroll->zoomScale(), 3.0);
  for (int i = 0; i < 10; ++i) QCoreApplication::sendEvent(scroll, &in);
  // Eleven such events in all would pass 3 if unbounded, so this checks the clamp at the maximum
  // zoom.
  EXPECT_DOUBLE_EQ(scroll->zoomScale(), 3.0) << "no further than three times";
  loop.runFor(platform::seconds(0.5));
  // A delta of -2400 zooms out past 1, which shows the minimum zoom holds at 1.
  QWheelEvent out(QPointF(160, 284), QPointF(160, 284), QPoint(), QPoint(0, -2400), Qt::NoButton,
                  Qt::ControlModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(scroll, &out);
  EXPECT_DOUBLE_EQ(scroll->zoomScale(), 1.0);
}

TEST_F(ImageBrowserTest, PagingAwayFromAZoomedPageResetsIt) {
  auto* browser = showBrowser({picture(640, 480), picture(640, 480)});
  shell::MP_PhotoImageView* first = browser->pageAt(0);
  doubleTap(first->imageView(), QPoint(100, 100));
  ASSERT_DOUBLE_EQ(first->contentScrollView()->zoomScale(), 3.0);

  // Dragging 280 points to the left lands on page 1 at offset 320. Leaving page 0 drops its zoom
  // back to 1.
  browser->browseScrollView()->dragBy(QPointF(300, 300), QPointF(20, 300));
  EXPECT_EQ(browser->browseScrollView()->contentOffset(), QPointF(320, 0));
  EXPECT_EQ(browser->pageControl()->currentPage(), 1);
  EXPECT_DOUBLE_EQ(first->contentScrollView()->zoomScale(), 1.0);
  EXPECT_TRUE(first->contentScrollView()->isScrollEnabled()) << "pages scroll again once paging stops";

  browser->browseScrollView()->dragBy(QPointF(20, 300), QPointF(300, 300));
  EXPECT_EQ(browser->pageControl()->currentPage(), 0);
  doubleTap(first->imageView(), QPoint(100, 100));
  // The zoom was reset when leaving the page, so the next double tap zooms in rather than toggling
  // back out.
  EXPECT_DOUBLE_EQ(first->contentScrollView()->zoomScale(), 3.0) << "the next double tap zooms in again";
}

TEST_F(ImageBrowserTest, SingleTapClosesTheViewer) {
  QPointer<shell::MP_ImageBrowser> browser = showBrowser({picture(640, 480)});
  // Tapped on the content scroll view, not the image, so taps outside the picture close the viewer
  // too.
  uitest::tap(browser->pageAt(0)->contentScrollView(), QPoint(20, 20));
  loop.runFor(platform::seconds(0.5));
  flush();
  EXPECT_FALSE(browser);
}

TEST_F(ImageBrowserTest, LongPressSavesTheCurrentPictureAndClosesAfterOneSecond) {
  QPointer<shell::MP_ImageBrowser> browser =
      showBrowser({picture(40, 30, Qt::red), picture(64, 48, Qt::blue), picture(20, 20)}, 1);
  longPress(browser->pageAt(1)->imageView());

  const QStringList files = savedFiles();
  ASSERT_EQ(files.size(), 1);
  // A picture passed in as an image is written as PNG.
  EXPECT_TRUE(files[0].endsWith(".png"));
  const QImage saved(QDir(QString::fromStdString(picturesDir.string())).filePath(files[0]));
  EXPECT_EQ(saved.size(), QSize(64, 48)) << "the picture of the current page";
  EXPECT_EQ(saved.pixelColor(5, 5), QColor(Qt::blue));

  ASSERT_NE(browser->saveAlert(), nullptr);
  QPointer<ui::AlertView> alert = browser->saveAlert();
  EXPECT_EQ(alert->title(), text(core::texts::kImagePrompt));
  // The prompt text constant is checked against the literal too, so a change to either shows here.
  EXPECT_EQ(alert->title(), QStringLiteral("提示"));
  EXPECT_EQ(alert->message(), QStringLiteral("保存图片成功"));
  EXPECT_EQ(alert->numberOfButtons(), 1);
  EXPECT_EQ(alert->buttonTitleAtIndex(0), QStringLiteral("确定"));

  // The notice came up when the press was recognised, 0.1 s ago.
  loop.runFor(platform::seconds(0.8));
  flush();
  EXPECT_TRUE(browser);
  EXPECT_TRUE(alert);
  // The notice came up at 0.1 s before this point. At 0.9 s both the alert and the viewer still
  // exist; after 0.2 s more, at 1.1 s, both are gone.
  loop.runFor(platform::seconds(0.2));
  flush();
  EXPECT_FALSE(alert);
  EXPECT_FALSE(browser);
}

TEST_F(ImageBrowserTest, SavingTwiceKeepsBothPictures) {
  auto* browser = showBrowser({picture(40, 30, Qt::red), picture(40, 30, Qt::green)});
  // Saved directly, without a long press, one after the other in the same second.
  browser->saveImageToPhotos(browser->allImageArray()[0]);
  browser->saveImageToPhotos(browser->allImageArray()[1]);
  loop.runFor(platform::seconds(0.1));
  const QStringList files = savedFiles();
  // Two saves within one second still give two files, which suggests the names carry more than a
  // timestamp in seconds.
  ASSERT_EQ(files.size(), 2) << "a save within the same second gets a name of its own";
  const QDir dir(QString::fromStdString(picturesDir.string()));
  std::set<QRgb> colours;
  // Files are told apart by colour, not by name, so the check does not depend on how names are
  // formed.
  for (const QString& f : files) colours.insert(QImage(dir.filePath(f)).pixel(1, 1));
  EXPECT_EQ(colours, (std::set<QRgb>{QColor(Qt::red).rgb(), QColor(Qt::green).rgb()}));
}

TEST_F(ImageBrowserTest, AFolderThatCannotBeMadeIsReportedAsAFailure) {
  // The Pictures folder would have to be made under a plain file.
  const auto blocker = picturesDir.parent_path() / "blocker";
  // A plain file named blocker means the Pictures folder beneath it cannot be created.
  std::ofstream(blocker) << "keep me";
  pointPicturesAt(QString::fromStdString((blocker / "Pictures").string()));

  QPointer<shell::MP_ImageBrowser> browser = showBrowser({picture(40, 30)});
  longPress(browser->pageAt(0)->imageView());
  ASSERT_NE(browser->saveAlert(), nullptr);
  // The failure, then its reason in brackets.
  EXPECT_TRUE(browser->saveAlert()->message().startsWith(QStringLiteral("保存图片失败 ("))) << browser->saveAlert()->message().toStdString();
  std::ifstream in(blocker);
  std::string kept;
  std::getline(in, kept);
  // The blocker file is untouched, so the failed save did not replace or write to it.
  EXPECT_EQ(kept, "keep me");
  // 1.1 s passes the one-second close, showing the viewer closes after a failure as it does after
  // a success.
  loop.runFor(platform::seconds(1.1));
  flush();
  EXPECT_FALSE(browser) << "the viewer closes after the notice either way";
}

TEST_F(ImageBrowserTest, AnUndecodablePictureShowsThePlaceholderAndCannotBeSaved) {
  // A null QImage stands for a picture that cannot be decoded.
  auto* browser = showBrowser({ui::Image(QImage()), picture(40, 30)});
  shell::MP_PhotoImageView* page = browser->pageAt(0);
  EXPECT_EQ(page->imageView()->image(), ui::Image::named("qiugoumr"));
  // The placeholder is laid out with a non-empty frame, so the page is not blank.
  EXPECT_FALSE(page->imageView()->frame().isEmpty());
  // loadedImage stays null, which is what makes the long press below a failure.
  EXPECT_TRUE(page->loadedImage().isNull());
  longPress(page->imageView());
  ASSERT_NE(browser->saveAlert(), nullptr);
  // The failure, then its reason in brackets.
  EXPECT_TRUE(browser->saveAlert()->message().startsWith(QStringLiteral("保存图片失败 ("))) << browser->saveAlert()->message().toStdString();
  // A failed save leaves no file behind.
  EXPECT_TRUE(savedFiles().isEmpty());
}

TEST_F(ImageBrowserTest, PagesFromAddressesLoadLaterAndAFailedLoadLeavesThePageEmpty) {
  testsupport::TempDir dir;
  const QString good = QString::fromStdString((dir.path() / "good.png").string());
  QImage bitmap(64, 48, QImage::Format_RGB32);
  bitmap.fill(Qt::green);
  ASSERT_TRUE(bitmap.save(good));
  // The second entry is a plain path to a file that does not exist, not a file URL.
  const QString missing = QString::fromStdString((dir.path() / "missing.png").string());

  QPointer<shell::MP_ImageBrowser> browser = new shell::MP_ImageBrowser(
      ui::Device::mainScreenBounds(), QStringList{QUrl::fromLocalFile(good).toString(), missing});
  browser->show();
  // Pages built from addresses hold no images until they load, yet the page count comes from the
  // address list.
  EXPECT_TRUE(browser->allImageArray().empty());
  EXPECT_EQ(browser->pageControl()->numberOfPages(), 2);
  shell::MP_PhotoImageView* loaded = browser->pageAt(0);
  shell::MP_PhotoImageView* failed = browser->pageAt(1);
  const QRect placeholderFrame = loaded->imageView()->frame();
  EXPECT_FALSE(placeholderFrame.isEmpty()) << "laid out for the placeholder";

  // The good file loads through the simulated pool as the loop runs; nothing is loaded before
  // this.
  loop.runFor(platform::seconds(0.1));
  EXPECT_EQ(loaded->imageView()->image().size(), QSizeF(64, 48));
  // Loaded, laid out for the picture: 64 x 48 fitted into the 320 wide page, centred.
  EXPECT_EQ(loaded->imageView()->frame(), QRect(0, (loaded->height() - 240) / 2, 320, 240));
  // A failed load leaves the image view empty, with no placeholder.
  EXPECT_TRUE(failed->imageView()->image().isNull());
  EXPECT_TRUE(failed->loadedImage().isNull());

  // A long press saves the picture file as it is; nothing loaded is a failure.
  longPress(loaded->imageView());
  ASSERT_NE(browser->saveAlert(), nullptr);
  EXPECT_EQ(browser->saveAlert()->message(), QStringLiteral("保存图片成功"));
  ASSERT_EQ(savedFiles().size(), 1);
  QFile saved(QString::fromStdString((picturesDir / savedFiles().front().toStdString()).string()));
  QFile original(good);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly) && original.open(QIODevice::ReadOnly));
  // A byte-for-byte match shows the file is copied rather than re-encoded, and it keeps the
  // original's .png extension.
  EXPECT_EQ(saved.readAll(), original.readAll());
  EXPECT_TRUE(savedFiles().front().endsWith(".png"));
  browser->setSelectedIndex(1);
  // longTapTheImageView acts on the selected page, here the one that failed to load.
  browser->longTapTheImageView();
  // The save is finished off the main thread, so the alert is only read after the loop runs.
  loop.runFor(platform::seconds(0.1));
  // The failure, then its reason in brackets.
  EXPECT_TRUE(browser->saveAlert()->message().startsWith(QStringLiteral("保存图片失败 ("))) << browser->saveAlert()->message().toStdString();
}

// Once its picture has loaded, a page is laid out for the picture itself,
// fitted by the smaller of the two ratios and centred, whatever the
// placeholder's shape: a 4:3 photo stays 4:3. Zoomed in before it came, the
// page keeps the zoom; a larger copy loaded for the zoom keeps the layout.
TEST_F(ImageBrowserTest, ALoadedPictureIsLaidOutForItsOwnShape) {
  testsupport::TempDir dir;
  // Landscape, portrait, square, very wide, very tall and a small picture that has to be scaled
  // up. 40 x 30 is scaled by 8 to 320 x 240.
  const QSize sizes[] = {{800, 600}, {600, 800}, {500, 500}, {1600, 400}, {100, 1000}, {40, 30}};
  QStringList addresses;
  for (const QSize& size : sizes) {
    QImage bitmap(size, QImage::Format_RGB32);
    bitmap.fill(Qt::darkBlue);
    const QString path = QString::fromStdString(
        (dir.path() / (std::to_string(size.width()) + "x" + std::to_string(size.height()) + ".png")).string());
    ASSERT_TRUE(bitmap.save(path));
    addresses << QUrl::fromLocalFile(path).toString();
  }
  auto* browser = new shell::MP_ImageBrowser(ui::Device::mainScreenBounds(), addresses);
  browser->show();
  for (int i = 0; i < browser->numberOfPages(); ++i) {
    const QSize size = sizes[i];
    SCOPED_TRACE(std::to_string(size.width()) + " x " + std::to_string(size.height()));
    // Each page is selected before checking, so its picture is among those loaded near the current
    // page.
    browser->setSelectedIndex(i);
    loop.runFor(platform::seconds(0.1));
    shell::MP_PhotoImageView* page = browser->pageAt(i);
    ASSERT_FALSE(page->loadedImage().isNull());
    // The page's own fitting: the smaller of the two ratios, centred.
    const double f = std::min(double(page->width()) / size.width(), double(page->height()) / size.height());
    const QRectF fitted((page->width() - size.width() * f) / 2, (page->height() - size.height() * f) / 2,
                        size.width() * f, size.height() * f);
    const QRect frame = page->imageView()->frame();
    // Each side is allowed one point of rounding, since frames are whole numbers.
    EXPECT_LE(std::abs(frame.width() - fitted.width()), 1.0) << frame.width();
    EXPECT_LE(std::abs(frame.height() - fitted.height()), 1.0) << frame.height();
    EXPECT_LE(std::abs(frame.x() - fitted.x()), 1.0) << frame.x();
    EXPECT_LE(std::abs(frame.y() - fitted.y()), 1.0) << frame.y();
    // The scroll content matches the fitted frame, so nothing can scroll at zoom 1.
    EXPECT_EQ(page->contentScrollView()->contentSize().toSize(), frame.size());
  }

  // Zoomed in on the placeholder, before the picture came: the picture is
  // laid out at that zoom; its larger copy then takes the same place.
  auto* zoomed = new shell::MP_ImageBrowser(ui::Device::mainScreenBounds(), QStringList{addresses.front()});
  shell::MP_PhotoImageView* page = zoomed->pageAt(0);
  // Zoom is set before show(), so the picture arrives on a page that is already zoomed.
  page->contentScrollView()->setZoomScale(2.0);
  zoomed->show();
  loop.runFor(platform::seconds(0.1));
  ASSERT_FALSE(page->loadedImage().isNull());
  EXPECT_EQ(page->contentScrollView()->zoomScale(), 2.0);
  // 800 x 600 is fitted to 320 x 240, and zoom 2 gives 640 x 480.
  EXPECT_EQ(page->imageView()->frame().size(), QSize(640, 480));
  EXPECT_GT(page->loadedImage().width(), 320) << "the larger copy for the zoom";
  page->contentScrollView()->setZoomScale(1.0);
  // At zoom 1 the larger copy keeps the fitted 320 x 240 frame, centred.
  EXPECT_EQ(page->imageView()->frame(), QRect(0, (page->height() - 240) / 2, 320, 240));
}

// A chat of 30 photos of 24 million pixels: the viewer decodes the photo
// shown and its two neighbours, each at the screen's size, and lets a photo
// go once the pages move away from it; zoomed in, the photo shown is
// decoded again larger, at most 4096 pixels on its longer side.
TEST_F(ImageBrowserTest, OnlyThePageShownAndItsNeighboursHoldPhotosDecodedAtTheScreensSize) {
  testsupport::TempDir dir;
  // 6000 x 4000 is 24 million pixels per photo, written as 30 identical JPEG files.
  const QByteArray photo = testsupport::largePicture("jpeg", {6000, 4000});
  const QStringList addresses = photoAddresses(dir, photo, 30);
  ASSERT_EQ(addresses.size(), 30);
  // DecodedPictures records each decode and its size while it is alive, so the counts below are
  // exact.
  testsupport::DecodedPictures decoded;
  auto* browser = new shell::MP_ImageBrowser(ui::Device::mainScreenBounds(), addresses);
  browser->setSelectedIndex(15);
  browser->show();
  loop.runFor(platform::seconds(0.1));
  auto held = [&] {
    std::vector<int> pages;
    for (int i = 0; i < browser->numberOfPages(); ++i)
      if (!browser->pageAt(i)->loadedImage().isNull()) pages.push_back(i);
    return pages;
  };
  // Only page 15 and its two neighbours hold a photo after the first run.
  EXPECT_EQ(held(), (std::vector<int>{14, 15, 16}));
  EXPECT_EQ(decoded.count(), 3);
  // The screen in device pixels is the logical size times the pixel ratio, limited to the range 1
  // to 4.
  const double ratio = std::clamp(browser->devicePixelRatioF(), 1.0, 4.0);
  const QSize screen = (QSizeF(ui::Device::mainScreenSize()) * ratio).toSize();
  for (const QSize& made : decoded.made()) EXPECT_TRUE(made.width() <= screen.width() && made.height() <= screen.height());

  browser->setSelectedIndex(20);
  loop.runFor(platform::seconds(0.1));
  EXPECT_EQ(held(), (std::vector<int>{19, 20, 21}));
  // Moving to page 20 decodes 19, 20 and 21, three more, and releases 14 to 16.
  EXPECT_EQ(decoded.count(), 6);

  decoded.clear();
  shell::MP_PhotoImageView* page = browser->pageAt(20);
  page->contentScrollView()->setZoomScale(3.0);
  loop.runFor(platform::seconds(0.1));
  ASSERT_EQ(decoded.count(), 1);
  // The target is three times the screen, with its longer side capped at kLargestZoomPixels and
  // the aspect kept. At ratio 1 this is 960 x 1704, with the longer side at 1704.
  QSize zoomed = screen * 3;
  const int largest = shell::MP_PhotoImageView::kLargestZoomPixels;
  if (std::max(zoomed.width(), zoomed.height()) > largest) zoomed.scale(largest, largest, Qt::KeepAspectRatio);
  EXPECT_EQ(decoded.largest(), ui::receivedpictures::fittedSize({6000, 4000}, zoomed));
  // The page now shows the larger decode itself.
  EXPECT_EQ(page->loadedImage().bitmap().size(), decoded.largest());
  // Zoomed back out and in again: the larger photo is at hand.
  page->contentScrollView()->setZoomScale(1.0);
  // Zooming out to 1 and back in to 2 needs no more than the copy already decoded for zoom 3, so
  // the count stays at one.
  page->contentScrollView()->setZoomScale(2.0);
  loop.runFor(platform::seconds(0.1));
  EXPECT_EQ(decoded.count(), 1);
}

// Paging on before the pages' photos are decoded: the decodes of the pages
// left are not run; zooming in step by step while a decode runs: one more
// decode, at the last size.
TEST_F(ImageBrowserTest, ADecodeSupersededBeforeItStartsIsNotRunAndAPageRunsOneAtATime) {
  testsupport::TempDir dir;
  const QByteArray photo = testsupport::largePicture("jpeg", {4000, 3000});
  const QStringList addresses = photoAddresses(dir, photo, 10);
  ASSERT_EQ(addresses.size(), 10);
  testsupport::DecodedPictures decoded;
  auto* browser = new shell::MP_ImageBrowser(ui::Device::mainScreenBounds(), addresses);
  browser->show();
  // Paged twice before the pool ran anything: pages 0 and 1 wanted first,
  // then 4 to 6, then 7 to 9.
  browser->setSelectedIndex(5);
  browser->setSelectedIndex(8);
  loop.runFor(platform::seconds(0.1));
  EXPECT_EQ(decoded.count(), 3) << "only the pages wanted when their turn came";
  // Only pages 7, 8 and 9 hold photos, the ones around the last selection.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(browser->pageAt(i)->loadedImage().isNull(), i < 7) << i;

  decoded.clear();
  shell::MP_PhotoImageView* page = browser->pageAt(8);
  // Four zoom steps before the loop runs: the earlier requests are superseded before they start,
  // leaving one decode at zoom 3.
  for (double zoom : {1.5, 2.0, 2.5, 3.0}) page->contentScrollView()->setZoomScale(zoom);
  loop.runFor(platform::seconds(0.1));
  ASSERT_EQ(decoded.count(), 1) << "the first larger decode gave way before it ran";
  EXPECT_EQ(page->loadedImage().bitmap().size(), decoded.largest());
  // The zoomed decode is more than 2.5 times as wide as page 7's screen-size copy, so it was made
  // for zoom 3, not for an earlier step.
  EXPECT_GT(decoded.largest().width(), browser->pageAt(7)->loadedImage().bitmap().width() * 2.5);
}

// A long press copies the photo off the main thread; the notice comes when
// the copy is written, also when the viewer was closed meanwhile.
TEST_F(ImageBrowserTest, ASavedPictureIsWrittenOffTheMainThreadWithANoticeWhenDone) {
  testsupport::TempDir dir;
  const QString path = QString::fromStdString((dir.path() / "photo.jpg").string());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(testsupport::largePicture("jpeg", {400, 300}));
  file.close();
  QPointer<shell::MP_ImageBrowser> browser =
      new shell::MP_ImageBrowser(ui::Device::mainScreenBounds(), QStringList{QUrl::fromLocalFile(path).toString()});
  browser->show();
  loop.runFor(platform::seconds(0.1));
  ASSERT_FALSE(browser->pageAt(0)->loadedImage().isNull());

  browser->longTapTheImageView();
  // The long press returns before anything is written, and the alert only comes once the write
  // completes.
  EXPECT_TRUE(savedFiles().isEmpty()) << "nothing written on the main thread";
  EXPECT_EQ(browser->saveAlert(), nullptr);
  // A short loop run lets the pool finish the copy and post the alert.
  loop.runFor(platform::seconds(0.01));
  EXPECT_EQ(savedFiles().size(), 1);
  ASSERT_NE(browser->saveAlert(), nullptr);
  EXPECT_EQ(browser->saveAlert()->message(), QStringLiteral("保存图片成功"));
  loop.runFor(platform::seconds(1.5));
  flush();
  // 1.5 s is past the one-second close that follows the notice.
  ASSERT_FALSE(browser);

  // Closed before the copy is written: the status bar says how it went.
  browser = new shell::MP_ImageBrowser(ui::Device::mainScreenBounds(), QStringList{QUrl::fromLocalFile(path).toString()});
  browser->show();
  loop.runFor(platform::seconds(0.1));
  // saveShownImage starts the copy, and the viewer is deleted before the pool runs it.
  browser->saveShownImage();
  delete browser.data();
  loop.runFor(platform::seconds(0.01));
  // The copy still completes with no viewer left, giving a second file.
  EXPECT_EQ(savedFiles().size(), 2);
  ASSERT_NE(ui::StatusNotice::current(), nullptr);
  // With no viewer to show an alert, the result appears as a status notice styled as a success.
  EXPECT_EQ(ui::StatusNotice::current()->text(), QStringLiteral("保存图片成功"));
  EXPECT_EQ(ui::StatusNotice::current()->style(), ui::StatusNotice::Style::Success);
  loop.runFor(platform::seconds(1.5));
  // The status notice goes away by itself within 1.5 s.
  EXPECT_EQ(ui::StatusNotice::current(), nullptr);
}

TEST_F(ImageBrowserTest, AnInstalledLoaderServesOtherAddresses) {
  std::vector<QUrl> asked;
  shell::MP_PhotoImageView::setImageLoader(
      [&](const QUrl& url, QSize, QObject*, std::function<bool()>, std::function<void(ui::Image)> done) {
        asked.push_back(url);
        done(picture(10, 20));
      });
  auto* browser = new shell::MP_ImageBrowser(ui::Device::mainScreenBounds(),
                                             QStringList{"http://example.invalid/a.png"});
  browser->show();
  // A loader that answers at once is asked during show(), before the loop runs, and is asked only
  // once for the single address.
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], QUrl("http://example.invalid/a.png"));
  // The loader's picture becomes the page's loaded image.
  EXPECT_EQ(browser->pageAt(0)->loadedImage().size(), QSizeF(10, 20));
}

TEST_F(ImageBrowserTest, OnlyPressesOnAPlainViewReachTheViewersRecognisers) {
  auto* browser = showBrowser({picture(10, 10)});
  ui::View plain;
  ui::ImageView image;
  ui::Button button;
  // Only a plain view passes. An image view, a button and a null view are all refused, so taps on
  // controls do not reach the viewer's own recognisers.
  EXPECT_TRUE(browser->gestureRecognizerShouldReceiveTouch(nullptr, &plain));
  EXPECT_FALSE(browser->gestureRecognizerShouldReceiveTouch(nullptr, &image));
  EXPECT_FALSE(browser->gestureRecognizerShouldReceiveTouch(nullptr, &button));
  EXPECT_FALSE(browser->gestureRecognizerShouldReceiveTouch(nullptr, nullptr));
}

}  // namespace
