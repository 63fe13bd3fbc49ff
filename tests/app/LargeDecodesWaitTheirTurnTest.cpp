// Large picture decodes (thumbnails of progressive photos) wait in a queue
// of their own, one at a time, on the program's real threads: the pool's
// threads stay free, so a picture tap and a text preview finish while they
// wait, and a page of the image viewer (the person's own) goes before the
// thumbnails still waiting.
#include <gtest/gtest.h>

#include <QApplication>
#include <cmath>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "app/QtImageDecoder.h"
#include "app/QtPictureTools.h"
#include "data/ArchiveManager.h"
#include "data/MultimediaManager.h"
#include "data/MyUserManager.h"
#include "platform/Files.h"
#include "platform/ThreadLargeDecodeQueue.h"
#include "platform/ThreadQueues.h"
#include "platform/sim/SimWorld.h"
#include "screens/chat/ChatRowActions.h"
#include "screens/files/FilePreviewViewController.h"
#include "shell/MP_PhotoImageView.h"
#include "support/RecordingAlertSounds.h"
#include "support/TempDir.h"
#include "support/qt/LargePictures.h"
#include "ui/Animations.h"
#include "ui/Delays.h"
#include "ui/ReceivedPictures.h"

namespace {

namespace pictures = ui::receivedpictures;
using Asker = platform::LargeDecodeQueue::Asker;

// The program's queue, counting what is handed to it.
class CountingQueue : public platform::LargeDecodeQueue {
 public:
  explicit CountingQueue(platform::LargeDecodeQueue& real) : real_(real) {}
  void run(Asker asker, std::function<void()> work, std::function<void()> completion) override {
    ++(asker == Asker::Person ? person : rows);
    real_.run(asker, std::move(work), std::move(completion));
  }
  std::atomic<int> person{0}, rows{0};

 private:
  platform::LargeDecodeQueue& real_;
};

// Holds the first decode that begins until opened; notes what each decode
// makes, in the order they begin.
class HeldDecodes {
 public:
  HeldDecodes() {
    pictures::setDecodeBeginObserver([this](const pictures::Decoded& planned) {
      std::unique_lock lock(mutex_);
      begun_.push_back(planned.made);
      if (begun_.size() > 1) return;
      // The deadline only keeps a broken program from hanging the test.
      changed_.wait_for(lock, std::chrono::seconds(60), [&] { return open_; });
    });
  }
  ~HeldDecodes() {
    open();
    pictures::setDecodeBeginObserver({});
  }
  void open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  std::vector<QSize> begun() {
    std::lock_guard lock(mutex_);
    return begun_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<QSize> begun_;
  bool open_ = false;
};

class LargeDecodesWaitTheirTurnTest : public ::testing::Test {
 protected:
  void SetUp() override {
    myUser.myUserInfo()->userAccount = "alice";
    ASSERT_TRUE(archive.prepareAccountFolders());
    ui::setRunLoop(&world.loop);
    ui::setBackgroundPool(&pool);
    pictures::setLargeDecodeQueue(&counting);
  }
  void TearDown() override {
    held.open();
    pictures::setLargeDecodeQueue(nullptr);
    ui::setBackgroundPool(nullptr);
    queue.stop();
    ui::setRunLoop(nullptr);
  }
  // Turns the main loop (the threads' completions, Qt's events) until
  // `done`; the deadline only bounds a wait for real threads.
  bool turnUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      // A millisecond of the kit's clock too: the preview puts its text in a piece a turn.
      world.loop.runFor(platform::Duration(1));
      QCoreApplication::processEvents();
      std::this_thread::yield();
    }
    return done();
  }
  std::filesystem::path inFolder(const std::string& name) { return *archive.absoluteFilePath() / name; }

  testsupport::ScopedXdgHome xdg;
  platform::sim::SimWorld world{xdg.configHome()};
  data::MyUserManager myUser;
  data::ArchiveManager archive{myUser, xdg.dataHome()};
  testsupport::RecordingAlertSounds sounds;
  app::QtImageDecoder decoder;
  app::QtPictureTools pictureTools;
  ui::ScopedAnimationsOff animationsOff;
  platform::ThreadLargeDecodeQueue queue{world.loop};
  CountingQueue counting{queue};
  // Two threads: as many large decodes as threads would fill them, if they waited there.
  platform::ThreadPool pool{world.loop, 2};
  data::MultimediaManager media{
      {world.loop, world.media, myUser, archive, sounds, decoder, pictureTools, {}, &pool, &counting}};
  HeldDecodes held;
};

TEST_F(LargeDecodesWaitTheirTurnTest, ATapAndAPreviewFinishWhileLargeDecodesWaitAndTheViewersPageGoesFirst) {
  // Four received progressive photos, their thumbnails asked for by their rows.
  const QByteArray photo = testsupport::largeProgressiveJpeg({3000, 2000});
  std::vector<screens::MessageObject> rows;
  for (int i = 1; i <= 4; ++i) {
    auto m = std::make_shared<data::Message>();
    m->msgType = data::MsgTypeImage;
    m->direction = data::MsgDirectionIn;
    m->attachmentGuid = "G" + std::to_string(i);
    m->attachmentName = "G" + std::to_string(i) + "_photo.jpg";
    ASSERT_TRUE(platform::writeFileAtomically(inFolder(*m->attachmentName), photo.toStdString()));
    rows.push_back(m);
  }
  std::vector<std::string> thumbnails;
  auto listening = media.listenForThumbnails([&](const std::string& name) { thumbnails.push_back(name); });
  for (const auto& row : rows) EXPECT_EQ(media.getThumbWithFileID(*row->attachmentName), nullptr);
  // All four wait in the queue, the first one held as it begins.
  ASSERT_TRUE(turnUntil([&] { return counting.rows == 4 && held.begun().size() == 1; }));

  // A tap on a picture row finds the chat's pictures (their headers) on the pool.
  auto found = std::make_shared<screens::ChatRowActions::Pictures>();
  bool tapDone = false;
  pool.run([&rows, found, folder = *archive.absoluteFilePath()] {
    *found = screens::ChatRowActions::picturesFor(rows, *rows[2], folder);
  }, [&] { tapDone = true; });
  // "Read the whole text" of a long message: cut into its blocks on the pool.
  screens::BasicPreviewItem item;
  item.previewItemTitle = "message";
  item.text = [] { return QString("A long message, read whole. ").repeated(2000); };
  screens::FilePreviewViewController preview(item);
  preview.viewDidLoad();
  ASSERT_TRUE(turnUntil([&] { return tapDone && preview.isLoaded(); }));
  EXPECT_EQ(found->files.size(), 4u);
  EXPECT_EQ(found->index, 2);
  EXPECT_TRUE(preview.shownText().startsWith("A long message"));
  EXPECT_EQ(held.begun().size(), 1u) << "the tap and the preview did not wait for the large decodes";
  EXPECT_TRUE(thumbnails.empty());

  // The viewer's page of a photo: the person's own, it goes before the thumbnails still waiting.
  const QString page = QString::fromStdString(inFolder("G3_photo.jpg").string());
  const QSize screen(320, 480);
  QObject context;
  QSize pageShown;
  shell::MP_PhotoImageView::imageLoader()(QUrl::fromLocalFile(page), screen, &context, [] { return true; },
                                          [&](ui::Image image) { pageShown = image.bitmap().size(); });
  ASSERT_TRUE(turnUntil([&] { return counting.person == 1; }));
  held.open();
  ASSERT_TRUE(turnUntil([&] { return thumbnails.size() == 4 && pageShown.isValid(); }));
  EXPECT_EQ(pageShown, pictures::fittedSize({3000, 2000}, screen));
  const QSize thumb = pictures::fittedSize({3000, 2000}, QSize(1, 1) * static_cast<int>(std::ceil(150 * pictureTools.mainScreenScale())));
  const std::vector<QSize> order{thumb, pageShown, thumb, thumb, thumb};
  EXPECT_EQ(held.begun(), order) << "one held thumbnail, the page, then the other thumbnails";
}

}  // namespace
