// The chat's photo browser on its own: paging through its data source, its
// navigation bar with and without the Save button, the save itself, and a
// picture of it with two photos.
#include <QDir>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <fstream>

#include "app/ProgramFixture.h"
#include "core/UserTexts.h"
#include "screens/history/ChatPhotoBrowser.h"
#include "support/TempDir.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/CustomBarViews.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/UiTestSupport.h"

namespace screens {
namespace {

// Fills a 30 by 20 bitmap with one solid colour, so the pixel that shownColour reads at (1, 1) is
// enough to tell which photo is on screen.
ui::Image picture(Qt::GlobalColor colour) {
  QImage bitmap(30, 20, QImage::Format_RGB32);
  bitmap.fill(colour);
  return ui::Image(bitmap);
}

// Test data source for the browser. `asked` counts every photo request. An index outside `photos`,
// for example -1 or 3 when there are three photos, returns an empty ui::Image instead of reading
// past the vector.
struct Photos : ui::PhotoBrowserDataSource {
  std::vector<ui::Image> photos;
  int asked = 0;
  int numberOfPhotosInPhotoBrowser(ui::PhotoBrowser&) override { return static_cast<int>(photos.size()); }
  ui::Image photoBrowserPhotoAtIndex(ui::PhotoBrowser&, int index) override {
    ++asked;
    return index >= 0 && index < static_cast<int>(photos.size()) ? photos[static_cast<std::size_t>(index)]
                                                                   : ui::Image();
  }
};

class ChatPhotoBrowserTest : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The Pictures folder sits next to the XDG data home. user-dirs.dirs in the config home names
    // it as XDG_PICTURES_DIR, and the save test later lists this folder to find the written file.
    picturesDir = xdg.dataHome().parent_path() / "Pictures";
    std::ofstream(xdg.configHome() / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"" << picturesDir.string() << "\"\n";
    // A plain root screen sits under the navigation controller, so the back-button checks can
    // expect topViewController to be exactly this screen after a pop.
    root = new ui::Screen();
    navigation = new ui::NavigationController(root);
    window->setRootViewController(navigation);
    flush();
  }
  ChatPhotoBrowser* push(bool hidden) {
    // Each call pushes a new browser on top of the stack, with false as the second argument. The
    // flush lets layout settle before the caller reads frames or captions.
    auto* browser = new ChatPhotoBrowser(&photos, hidden);
    navigation->pushViewController(browser, false);
    flush();
    return browser;
  }
  static void key(QWidget* to, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(to, &press);
  }
  // Reads pixel (1, 1) of the image view's upright bitmap. The test pictures are single-coloured,
  // so that pixel identifies the photo.
  QColor shownColour(ChatPhotoBrowser* browser) {
    return browser->photoView()->image().uprightBitmap().pixelColor(1, 1);
  }

  testsupport::ScopedXdgHome xdg;
  std::filesystem::path picturesDir;
  Photos photos;
  ui::Screen* root = nullptr;
  ui::NavigationController* navigation = nullptr;
};

TEST_F(ChatPhotoBrowserTest, PagesThroughItsDataSourceAndStaysWithinIt) {
  photos.photos = {picture(Qt::red), picture(Qt::green), picture(Qt::blue)};
  ChatPhotoBrowser* browser = push(false);
  EXPECT_EQ(browser->currentIndex(), 0);
  EXPECT_EQ(shownColour(browser), QColor(Qt::red));
  EXPECT_EQ(browser->captionLabel()->text(), QString("1 of 3"));
  // The steps run in order, and each one starts from the index the previous step left. A tap at x
  // 300 pages forward and a tap at x 20 pages back. showNextPhoto on index 2 stays at 2.
  // Out-of-range indexes are clamped: -4 gives 0 and 99 gives 2.
  struct Step {
    std::function<void()> move;
    int index;
    QColor colour;
  } steps[] = {
      {[&] { uitest::tap(browser, QPoint(300, 200)); }, 1, QColor(Qt::green)},
      {[&] { browser->showNextPhoto(); }, 2, QColor(Qt::blue)},
      {[&] { browser->showNextPhoto(); }, 2, QColor(Qt::blue)},  // the last stays
      {[&] { uitest::tap(browser, QPoint(20, 200)); }, 1, QColor(Qt::green)},
      {[&] { browser->setCurrentPhotoIndex(-4); }, 0, QColor(Qt::red)},
      {[&] { browser->setCurrentPhotoIndex(99); }, 2, QColor(Qt::blue)},
      // The keys page as the halves do.
      {[&] { key(browser, Qt::Key_PageUp); }, 1, QColor(Qt::green)},
      {[&] { key(browser, Qt::Key_Left); }, 0, QColor(Qt::red)},
      {[&] { key(browser, Qt::Key_PageDown); }, 1, QColor(Qt::green)},
      {[&] { key(browser, Qt::Key_Right); }, 2, QColor(Qt::blue)},
  };
  for (const auto& step : steps) {
    step.move();
    // Flushes after each move so the image view has been updated before its pixel is read.
    flush();
    EXPECT_EQ(browser->currentIndex(), step.index);
    EXPECT_EQ(shownColour(browser), step.colour);
  }
  // Fewer photos now: the index comes back within them; none: nothing shows.
  photos.photos.resize(1);
  // The last step left the index at 2. With one photo left, reloadData brings it back to 0 and the
  // caption becomes "1 of 1".
  browser->reloadData();
  EXPECT_EQ(browser->currentIndex(), 0);
  EXPECT_EQ(browser->captionLabel()->text(), QString("1 of 1"));
  photos.photos.clear();
  browser->reloadData();
  EXPECT_TRUE(browser->currentPhoto().isNull());
  EXPECT_TRUE(browser->captionLabel()->text().isEmpty());
  // With no photo shown, savePhotoToAlbum is expected to return an engaged optional, not an empty
  // one.
  EXPECT_TRUE(browser->savePhotoToAlbum().has_value());
}

TEST_F(ChatPhotoBrowserTest, SaveIsShownUnlessHiddenAndSavesThePhotoShown) {
  photos.photos = {picture(Qt::red), picture(Qt::green)};
  // Both passes push onto the same navigation stack. The back tap at the end of each pass pops the
  // browser, so the second pass starts again from root.
  for (bool hidden : {true, false}) {
    SCOPED_TRACE(hidden);
    ChatPhotoBrowser* browser = push(hidden);
    EXPECT_EQ(browser->title(), QString::fromUtf8(core::texts::kReviewImages));
    ASSERT_NE(browser->backButton(), nullptr);
    EXPECT_EQ(ui::leftNavBarItem(browser)->customButton(), browser->backButton());
    EXPECT_EQ(browser->backButton()->backgroundImageForState(ui::ControlStateNormal).name(), "new_nav_back1");
    // Hiding removes the save button and also leaves no right bar item at all.
    EXPECT_EQ(browser->saveButton() == nullptr, hidden);
    EXPECT_EQ(ui::rightNavBarItem(browser) == nullptr, hidden);
    if (!hidden) {
      EXPECT_EQ(browser->saveButton()->titleForState(ui::ControlStateNormal), QString::fromUtf8(core::texts::kSave));
      // 40 wide (the bar gives its items the bar's height).
      EXPECT_EQ(browser->saveButton()->frame().width(), 40);
      EXPECT_EQ(browser->saveButton()->titleColorForState(ui::ControlStateNormal), QColor(0, 118, 255));
      // Pages to the green photo before saving. The pixel check on the written file then shows
      // that the photo on screen was saved, not the first one.
      browser->showNextPhoto();
      uitest::tap(browser->saveButton());
      flush();
      EXPECT_EQ(browser->lastSaveError(), std::nullopt);
      const QStringList saved = QDir(QString::fromStdString(picturesDir.string())).entryList(QDir::Files);
      // Exactly one file is expected because the folder starts empty and the hidden pass never
      // saves.
      ASSERT_EQ(saved.size(), 1);
      const QImage written(QDir(QString::fromStdString(picturesDir.string())).filePath(saved.front()));
      EXPECT_EQ(written.pixelColor(1, 1), QColor(Qt::green));
    }
    uitest::tap(browser->backButton());
    flush();
    EXPECT_EQ(navigation->topViewController(), root);
  }
}

}  // namespace
}  // namespace screens

namespace screens {
namespace {

// A picture a person can tell apart from another: a sky over a field.
ui::Image landscape(QColor sky, QColor field) {
  // Draws a 320 by 240 sky, a field band from y 150 to the bottom edge, and a yellow disc of
  // radius 28 centred at (250, 60) with no outline.
  QImage bitmap(320, 240, QImage::Format_RGB32);
  bitmap.fill(sky);
  QPainter painter(&bitmap);
  painter.fillRect(0, 150, 320, 90, field);
  painter.setBrush(QColor(255, 220, 90));
  painter.setPen(Qt::NoPen);
  painter.drawEllipse(QPoint(250, 60), 28, 28);
  return ui::Image(bitmap);
}

// Two landscapes with clearly different colours give one screenshot before paging and one after.
TEST_F(ChatPhotoBrowserTest, PictureOfTheBrowserWithTwoPhotos) {
  photos.photos = {landscape(QColor(120, 180, 235), QColor(70, 150, 80)),
                   landscape(QColor(250, 170, 110), QColor(190, 160, 90))};
  ChatPhotoBrowser* browser = push(false);
  EXPECT_EQ(browser->captionLabel()->text(), QString("1 of 2"));
  // "Save" fits its 40-point button whole.
  const ui::Label* save = browser->saveButton()->titleLabel();
  // Measures the title in the label's own font, so a change of font or text that would clip "Save"
  // fails here.
  EXPECT_LE(QFontMetrics(save->font()).horizontalAdvance(save->text()), 40);
  EXPECT_TRUE(apptest::saveScreenshot(*window, "chat_photo_browser_first"));
  browser->showNextPhoto();
  flush();
  EXPECT_EQ(browser->captionLabel()->text(), QString("2 of 2"));
  EXPECT_TRUE(apptest::saveScreenshot(*window, "chat_photo_browser_second"));
}

}  // namespace
}  // namespace screens
