// Pictures as the chat shows them, with Qt's decoders on real files:
// - the thumbnail of one photo of 24 million pixels (6000 x 4000 JPEG): the
//   decoding, which runs on the global pool, and the main thread's share
//   (asking for it, and taking the result into the cache), for a photo of
//   fine grain (about 3.5 MB) and for ones of coarser grain (5 and 9.5 MB):
//   the decoder reads all of a file's compressed data whatever size it
//   decodes to, so its time grows with the file;
// - opening a chat of 1,000 messages, 100 of them photos (4000 x 3000 JPEG),
//   in the program's window offscreen, with its newest page as it opens and
//   with its whole history loaded: the time reported is the main thread's
//   work on pictures (the rows asking for thumbnails and their sizes, and
//   the decoded thumbnails taken in); the rows' own layout and drawing, and
//   the decoding on the pool, are counted apart;
// - a tap on a photo in a chat of 30 photos: finding the chat's pictures
//   for the viewer (their files' headers, read on the pool) and the
//   viewer's decoding of the page shown and its two neighbours at the
//   screen's size on the pool, for photos of 12 and of 24 million pixels;
// - the thumbnails of 1, 4 and 8 progressive JPEGs of 100 million pixels
//   asked for at once: the peak of resident memory they add (a progressive
//   JPEG's decoder holds the whole image's coefficients, whatever size it
//   decodes to), and how long a tap's job on the pool waits behind them;
// - an HTML message with twenty 4000 x 4000 background pictures and inline
//   photos: its row measured, and the message opened in the web view, each
//   on the main thread and apart the decoding of its pictures on the pool,
//   with the memory each adds while it lives;
// - hostile picture files received in a chat (a GIF of 4 MiB of empty
//   extensions and no frame, a JPEG of 4 MiB of fill bytes, a PNG claiming
//   100,000 x 100,000 pixels): their row measured twice on the main thread
//   (the thumbnail's size from the headers), and their thumbnail decoded as
//   the pool does it.
// Run from a Release build:
//   cmake --build build/release --target PictureBench && build/release/bench/PictureBench
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <memory>
#include <mutex>
#include <malloc.h>
#include <random>
#include <thread>

#include "BenchProgram.h"
#include "QtBenchMain.h"
#include "app/QtImageDecoder.h"
#include "app/QtPictureTools.h"
#include "data/ArchiveManager.h"
#include "data/ConversationManager.h"
#include "data/MultimediaManager.h"
#include "data/MyUserManager.h"
#include "data/QZDAO.h"
#include "platform/ThreadLargeDecodeQueue.h"
#include "platform/ThreadQueues.h"
#include "platform/sim/SimQueues.h"
#include "platform/sim/SimRunLoop.h"
#include "screens/chat/ChatDetailViewController.h"
#include "screens/chat/ChatRowActions.h"
#include "screens/messages/rows/BubbleText.h"
#include "shell/MainTabViewController.h"
#include "support/RecordingAlertSounds.h"
#include "support/qt/HostilePictures.h"
#include "ui/Animations.h"
#include "ui/Delays.h"
#include "ui/NavigationController.h"
#include "ui/ReceivedPictures.h"
#include "ui/SafeHtmlDocument.h"
#include "ui/WebViewController.h"

namespace {

using Clock = std::chrono::steady_clock;
double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A picture encoded in `format` at `quality`.
QByteArray encoded(const QImage& picture, const char* format, int quality) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  writer.setQuality(quality);
  writer.write(picture);
  return bytes;
}

// A photo's JPEG: smooth shading with grain of up to `grain` levels, at
// quality 90. Grain of 6 makes about what a phone camera makes of a scene (a
// few megabytes for 24 million pixels); more grain, a larger file.
QByteArray photoJpeg(QSize size, int grain = 24) {
  QImage photo(size, QImage::Format_RGB32);
  std::mt19937 random(7);
  for (int y = 0; y < size.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
    for (int x = 0; x < size.width(); ++x) {
      const int n = static_cast<int>(random() % static_cast<unsigned>(grain));
      line[x] = qRgb((x * 255 / size.width() + n) & 255, (y * 255 / size.height() + n) & 255, (x + y + n) & 255);
    }
  }
  return encoded(photo, "jpeg", 90);
}

void writeFile(const std::filesystem::path& path, const QByteArray& bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.constData(), bytes.size());
}

// The global pool with its work held back: the benchmark runs the work (as
// the pool's threads would) and the completions (as the main thread does)
// and times them apart.
struct HeldPool : platform::GlobalPool {
  void run(std::function<void()> work, std::function<void()> completion) override {
    held.push_back({std::move(work), std::move(completion)});
  }
  // Runs what is held; the milliseconds of work and of completions.
  std::pair<double, double> drain() {
    double work = 0, completions = 0;
    while (!held.empty()) {
      auto [w, c] = std::move(held.front());
      held.pop_front();
      auto start = Clock::now();
      if (w) w();
      work += msSince(start);
      start = Clock::now();
      if (c) c();
      completions += msSince(start);
    }
    return {work, completions};
  }
  std::deque<std::pair<std::function<void()>, std::function<void()>>> held;
};

void BM_ThumbnailOf24MpxJpeg(benchmark::State& state) {
  Scratch scratch;
  platform::sim::SimWorld world{scratch.path / "sim"};
  data::MyUserManager myUser;
  myUser.myUserInfo()->userAccount = "alice";
  data::ArchiveManager archive{myUser, scratch.path};
  archive.prepareAccountFolders();
  const QByteArray photo = photoJpeg({6000, 4000}, static_cast<int>(state.range(0)));
  writeFile(*archive.absoluteFilePath() / "photo.jpg", photo);
  testsupport::RecordingAlertSounds sounds;
  app::QtImageDecoder decoder;
  app::QtPictureTools pictures;
  HeldPool pool;
  double decoding = 0, mainThread = 0;
  for (auto _ : state) {
    data::MultimediaManager media{{world.loop, world.media, myUser, archive, sounds, decoder, pictures, {}, &pool}};
    const auto asked = Clock::now();
    if (media.getThumbWithFileID("photo.jpg")) state.SkipWithError("decoded on the main thread");
    const double asking = msSince(asked);
    const auto [work, completion] = pool.drain();
    if (!media.getThumbWithFileID("photo.jpg")) state.SkipWithError("no thumbnail");
    decoding += work;
    mainThread += asking + completion;
    state.SetIterationTime((work + asking + completion) / 1000);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["file_mb"] = static_cast<double>(photo.size()) / (1024 * 1024);
  state.counters["decode_ms"] = decoding / n;
  state.counters["main_thread_ms"] = mainThread / n;
}
BENCHMARK(BM_ThumbnailOf24MpxJpeg)
    ->ArgName("grain")
    ->Arg(6)
    ->Arg(10)
    ->Arg(24)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(10);

// The heap in use, large mapped blocks (a decoded picture) included.
double heapMegabytes() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd) / (1024 * 1024);
}

// A tap on the photo in the middle of a chat of 30 photos of the given
// size: finding the chat's pictures for the viewer, then the three pages
// the viewer shows first decoded at the screen's size (both on the pool).
void BM_TapPhotoInChatOf30Photos(benchmark::State& state) {
  const QSize size(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  Scratch scratch;
  const auto folder = scratch.path / "files";
  std::filesystem::create_directories(folder);
  writeFile(folder / "photo.jpg", photoJpeg(size));
  std::vector<screens::MessageObject> rows;
  for (int i = 0; i < 30; ++i) {
    auto m = std::make_shared<data::Message>();
    m->msgType = data::MsgTypeImage;
    m->direction = data::MsgDirectionIn;
    m->attachmentGuid = "G" + std::to_string(i);
    m->attachmentName = "G" + std::to_string(i) + "_photo.jpg";
    std::filesystem::create_hard_link(folder / "photo.jpg", folder / *m->attachmentName);
    rows.push_back(m);
  }
  const QSize screen = (QSizeF(ui::Device::mainScreenSize()) * ui::Device::mainScreenScale()).toSize();
  double tap = 0, pages = 0, shown = 0;
  for (auto _ : state) {
    const auto tapped = Clock::now();
    const auto pictures = screens::ChatRowActions::picturesFor(rows, *rows[15], folder);
    tap += msSince(tapped);
    shown += static_cast<double>(pictures.files.size());
    const auto decoding = Clock::now();
    for (int page = pictures.index - 1; page <= pictures.index + 1; ++page) {
      if (page < 0 || page >= static_cast<int>(pictures.files.size())) continue;
      const QImage decoded =
          ui::receivedpictures::read(QString::fromStdString(pictures.files[page].string()), true, screen);
      if (decoded.isNull()) state.SkipWithError("a page did not decode");
    }
    pages += msSince(decoding);
    state.SetIterationTime((msSince(tapped)) / 1000);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["find_pictures_pool_ms"] = tap / n;
  state.counters["three_pages_pool_ms"] = pages / n;
  state.counters["pictures_shown"] = shown / n;
}
BENCHMARK(BM_TapPhotoInChatOf30Photos)
    ->Args({4000, 3000})
    ->Args({6000, 4000})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

// The process's resident memory now and at its peak since the peak was
// last reset, in megabytes (the kernel's own count: every page a decoder
// touched, wherever it allocated it).
double residentStatusMegabytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string prefix = std::string(field) + ":";
  while (std::getline(status, line))
    if (line.rfind(prefix, 0) == 0) return std::stod(line.substr(prefix.size())) / 1024;
  return 0;
}
bool resetResidentPeak() { return static_cast<bool>(std::ofstream("/proc/self/clear_refs") << "5"); }

// A 100 Mpx photo (12000 x 8333) as a progressive JPEG: a smooth scene of a
// few hundred kilobytes that a decoder must hold whole, its coefficients
// kept until the last scan.
QByteArray progressivePhotoJpeg() {
  QImage photo(12000, 8333, QImage::Format_RGB32);
  for (int y = 0; y < photo.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
    for (int x = 0; x < photo.width(); ++x) line[x] = qRgb(x * 255 / photo.width(), y * 255 / photo.height(), 120);
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpeg");
  writer.setQuality(90);
  writer.setProgressiveScanWrite(true);
  writer.write(photo);
  return bytes;
}

// Several such photos received in a chat, their thumbnails asked for at
// once, as the rows ask for them: each file's header is read on the
// program's pool (one thread per core) and the large decodes wait their turn
// on the queue of large decodes, as the program runs them. The peak of the
// process's resident memory above what it held before, and how long a tap
// made just after them (a small job on the same pool) waits to finish.
void BM_ThumbnailsOfProgressive100MpxJpegsAtOnce(benchmark::State& state) {
  const int photos = static_cast<int>(state.range(0));
  Scratch scratch;
  const QByteArray photo = progressivePhotoJpeg();
  std::vector<std::filesystem::path> files;
  for (int i = 0; i < photos; ++i) {
    files.push_back(scratch.path / ("photo" + std::to_string(i) + ".jpg"));
    writeFile(files.back(), photo);
  }
  platform::sim::SimWorld world{scratch.path / "sim"};
  platform::ThreadLargeDecodeQueue queue(world.loop);
  platform::ThreadPool pool(world.loop);
  app::QtImageDecoder decoder;
  double peak = 0, shown = 0, resetWorked = 1, tapWait = 0;
  for (auto _ : state) {
    malloc_trim(0);
    resetWorked = std::min(resetWorked, resetResidentPeak() ? 1.0 : 0.0);
    const double before = residentStatusMegabytes("VmRSS");
    const auto started = Clock::now();
    int done = 0, decoded = 0;
    for (const auto& file : files) {
      auto picture = std::make_shared<data::ImageRef>();
      platform::runPlanned(
          pool, &queue, platform::LargeDecodeQueue::Asker::Rows,
          [&decoder, file, picture]() -> platform::PlannedWork {
            data::PlannedDecode planned = decoder.planFileFitted(file, data::MultimediaManager::kThumbSide);
            return {planned.large, [picture, decode = std::move(planned.decode)] { *picture = decode(); }};
          },
          [&done, &decoded, picture] {
            ++done;
            decoded += *picture != nullptr;
          });
    }
    // The main loop turns (the hand-overs to the queue and the completions
    // come through it) while the tap's job runs on the pool.
    std::atomic<bool> tapped{false};
    const auto tap = Clock::now();
    double tapMs = -1;
    pool.run([&tapped] { tapped = true; }, {});
    while (done < photos) {
      world.loop.runUntilIdle();
      if (tapMs < 0 && tapped) tapMs = msSince(tap);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    if (tapMs < 0) tapMs = msSince(tap);
    state.SetIterationTime(msSince(started) / 1000);
    peak = std::max(peak, residentStatusMegabytes("VmHWM") - before);
    shown += decoded;
    tapWait = std::max(tapWait, tapMs);
  }
  state.counters["file_kb"] = static_cast<double>(photo.size()) / 1024;
  state.counters["peak_added_mb"] = peak;
  state.counters["pictures_shown"] = shown / static_cast<double>(state.iterations());
  state.counters["peak_reset"] = resetWorked;
  state.counters["tap_waited_ms"] = tapWait;
}
BENCHMARK(BM_ThumbnailsOfProgressive100MpxJpegsAtOnce)
    ->ArgName("photos")
    ->Arg(1)
    ->Arg(4)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(2);

// A one-colour square as a lossless WebP "data:" address: a few hundred
// bytes for 16 million pixels.
QString backgroundAddress(QColor colour) {
  QImage picture(4000, 4000, QImage::Format_RGB32);
  picture.fill(colour);
  return QStringLiteral("data:image/webp;base64,") + QString::fromLatin1(encoded(picture, "webp", 100).toBase64());
}

// An HTML message of twenty paragraphs, each styled with its own 4000 x 4000
// background picture, the body and a table with theirs, and a photo inline.
QString htmlFullOfLargePictures() {
  QString html = QStringLiteral("<html><body background=\"%1\"><p><b>Floors</b></p>").arg(backgroundAddress(Qt::gray));
  for (int i = 0; i < 20; ++i)
    html += QStringLiteral("<p style=\"background-image: url(%1)\">floor %2</p>")
                .arg(backgroundAddress(QColor::fromHsv(i * 18, 200, 220)))
                .arg(i);
  html += QStringLiteral("<table background=\"%1\"><tr><td>rooms</td></tr></table>").arg(backgroundAddress(Qt::cyan));
  QImage photo(1600, 1200, QImage::Format_RGB32);
  photo.fill(QColor(20, 160, 60));
  html += QStringLiteral("<img src=\"data:image/jpeg;base64,%1\"></body></html>")
              .arg(QString::fromLatin1(encoded(photo, "jpeg", 60).toBase64()));
  return html;
}

void BM_HtmlMessageFullOfLargePictures(benchmark::State& state) {
  const QString html = htmlFullOfLargePictures();
  // The pictures are decoded on a pool that runs as this loop does.
  platform::sim::SimRunLoop loop;
  platform::sim::SimPool pool(loop);
  ui::setBackgroundPool(&pool);
  double row = 0, rowPictures = 0, web = 0, webPictures = 0, rowMemory = 0, webMemory = 0;
  for (auto _ : state) {
    ui::SafeHtmlDocument::clearPictureCache();
    malloc_trim(0);
    double before = heapMegabytes();
    // The row measured as the chat measures it when it opens, and its pictures decoded.
    auto measured = Clock::now();
    {
      const screens::HtmlBubbleText bubble = screens::htmlBubbleText(html);
      row += msSince(measured);
      const auto decoded = Clock::now();
      loop.runUntilIdle();
      rowPictures += msSince(decoded);
      rowMemory = std::max(rowMemory, heapMegabytes() - before);
    }
    malloc_trim(0);
    before = heapMegabytes();
    // The message opened full screen.
    const auto opened = Clock::now();
    {
      ui::WebViewController view;
      view.resize(ui::Device::kScreenWidth, ui::Device::kScreenHeight);
      view.setUrlStr(html);
      view.viewDidLoad();
      web += msSince(opened);
      const auto decoded = Clock::now();
      loop.runUntilIdle();
      webPictures += msSince(decoded);
      webMemory = std::max(webMemory, heapMegabytes() - before);
    }
    state.SetIterationTime(msSince(measured) / 1000);
  }
  ui::setBackgroundPool(nullptr);
  const double n = static_cast<double>(state.iterations());
  state.counters["html_kb"] = static_cast<double>(html.toUtf8().size()) / 1024;
  state.counters["row_measure_ms"] = row / n;
  state.counters["row_pictures_pool_ms"] = rowPictures / n;
  state.counters["web_view_ms"] = web / n;
  state.counters["web_view_pictures_pool_ms"] = webPictures / n;
  state.counters["row_added_mb"] = rowMemory;
  state.counters["web_view_added_mb"] = webMemory;
}
BENCHMARK(BM_HtmlMessageFullOfLargePictures)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// A hostile picture file in the account's file folder: its row measured
// twice (the second measure is a row drawn again), then its thumbnail
// decoded, as the pool's thread does it.
void BM_HostilePictureFile(benchmark::State& state) {
  const int shape = static_cast<int>(state.range(0));
  const QByteArray bytes = shape == 0   ? testsupport::gifWithoutAFrame()
                           : shape == 1 ? testsupport::jpegOfFillBytes()
                                        : testsupport::pngClaiming();
  Scratch scratch;
  platform::sim::SimWorld world{scratch.path / "sim"};
  data::MyUserManager myUser;
  myUser.myUserInfo()->userAccount = "alice";
  data::ArchiveManager archive{myUser, scratch.path};
  archive.prepareAccountFolders();
  const std::string name = "G1_received.pic";
  writeFile(*archive.absoluteFilePath() / name, bytes);
  testsupport::RecordingAlertSounds sounds;
  app::QtImageDecoder decoder;
  app::QtPictureTools pictures;
  HeldPool pool;
  double first = 0, second = 0, decoding = 0;
  for (auto _ : state) {
    data::MultimediaManager media{{world.loop, world.media, myUser, archive, sounds, decoder, pictures, {}, &pool}};
    auto start = Clock::now();
    benchmark::DoNotOptimize(media.getThumbSize(name));
    first += msSince(start);
    start = Clock::now();
    benchmark::DoNotOptimize(media.getThumbSize(name));
    second += msSince(start);
    start = Clock::now();
    if (decoder.decodeFileFitted(*archive.absoluteFilePath() / name, data::MultimediaManager::kThumbSide))
      state.SkipWithError("a hostile picture decoded");
    decoding += msSince(start);
    pool.held.clear();
  }
  const double n = static_cast<double>(state.iterations());
  state.SetLabel(shape == 0 ? "gif" : shape == 1 ? "jpeg" : "png");
  state.counters["first_measure_ms"] = first / n;
  state.counters["second_measure_ms"] = second / n;
  state.counters["thumbnail_decode_ms"] = decoding / n;
}
BENCHMARK(BM_HostilePictureFile)
    ->ArgName("gif0_jpeg1_png2")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The multimedia manager as the chat uses it, with the main thread's time on
// pictures counted: the rows' questions and the decoded thumbnails taken in
// (the rows then rebuilt for them are the rows' own layout).
class TimedChatMedia : public screens::ChatMedia {
 public:
  explicit TimedChatMedia(data::MultimediaManager& media) : media_(media) {}
  void videoCallingPlay() override {}
  void videoCallingStop() override {}
  screens::MessageRowMedia rowMedia() override {
    screens::MessageRowMedia rows;
    rows.thumbSize = [this](const std::string& name) {
      const auto start = Clock::now();
      const data::ThumbSize size = media_.getThumbSize(name);
      pictureMs += msSince(start);
      return QSizeF(size.width, size.height);
    };
    rows.thumbnail = [this](const std::string& name, screens::MessageRowMedia::WholeSize wholeSize) {
      const auto start = Clock::now();
      ui::Image shown;
      if (auto* picture = dynamic_cast<const app::QtImage*>(media_.getThumbWithFileID(name, wholeSize).get()))
        shown = ui::Image(picture->image());
      pictureMs += msSince(start);
      return shown;
    };
    rows.pictureAbsent = [this](const std::string& name, screens::MessageRowMedia::WholeSize wholeSize) {
      const auto start = Clock::now();
      const bool absent = media_.thumbState(name, wholeSize) == data::MultimediaManager::ThumbState::Absent;
      pictureMs += msSince(start);
      return absent;
    };
    return rows;
  }
  std::shared_ptr<void> whenThumbnailReady(std::function<void(const std::string& name)> ready) override {
    return media_.listenForThumbnails([this, ready = std::move(ready)](const std::string& name) {
      const auto start = Clock::now();
      ready(name);
      rowsMs += msSince(start);
    });
  }
  double pictureMs = 0;
  double rowsMs = 0;

 private:
  data::MultimediaManager& media_;
};

constexpr int kMessages = 1000;
constexpr int kPhotos = 100;
constexpr const char* kPeer = "zhangwei";
constexpr data::Date kEpoch = 1700000000;

// The program logged in, its store holding one conversation of 1,000
// messages of which every tenth is a received photo, whose files are in the
// account's file folder.
class Program : public BenchProgram {
 public:
  Program() {
    logIn();
    if (!root.appDelegate().isOnline()) throw std::runtime_error("not logged in");
    data::Conversation c;
    c.conversationID = kPeer;
    c.conversationName = "Zhang Wei";
    if (!root.dao().addConversation(c)) throw std::runtime_error("conversation not stored");
    const auto folder = *root.archive().absoluteFilePath();
    writeFile(folder / "photo.jpg", photoJpeg({4000, 3000}));
    data::RecordList<data::Message> messages;
    for (int i = 0; i < kMessages; ++i) {
      auto m = std::make_shared<data::Message>();
      m->messageID = "S" + std::to_string(i);
      m->destinationID = kPeer;
      m->sendID = kPeer;
      m->senderName = "Zhang Wei";
      m->direction = data::MsgDirectionIn;
      m->status = data::MsgStatusDone;
      m->dateTime = kEpoch + i * 70;
      m->subject = "subject";
      if (i % (kMessages / kPhotos) == 0) {
        m->msgType = data::MsgTypeImage;
        m->attachmentGuid = "G" + std::to_string(i);
        m->attachmentName = "G" + std::to_string(i) + "_photo.jpg";
        std::filesystem::create_hard_link(folder / "photo.jpg", folder / *m->attachmentName);
      } else {
        m->content = "A message of ordinary length in a chat with photos, number " + std::to_string(i);
      }
      messages.push_back(m);
    }
    if (!root.dao().addMessagesToConversation(messages, std::string(kPeer))) throw std::runtime_error("not stored");
    root.conversationManager().loadAllConversation();
  }

  ui::NavigationController* messagesTab() { return window.mainScreen()->navigationControllerAt(0); }
  // The chat's messages as it opens: its newest page, or (as after paging
  // back through all of it) the whole history, oldest first.
  void loadMessages(bool wholeHistory) {
    auto c = root.conversationManager().conversationWithCustomerGID(std::string(kPeer));
    c->messages = root.dao().getMessagesWithId(std::string(kPeer));
    if (!wholeHistory) return;
    auto all = root.dao().getRecordMessagesWithId(std::string(kPeer));
    std::reverse(all.begin(), all.end());
    c->messages = std::move(all);
  }

  HeldPool pool;
  testsupport::RecordingAlertSounds sounds;
  app::QtImageDecoder decoder;
  app::QtPictureTools pictures;
  ui::ScopedAnimationsOff animationsOff;
};

Program& program() {
  static Program* p = new Program;  // kept for the process: the benchmarks share the stored conversation
  return *p;
}

void BM_OpenChatOf1000MessagesWith100Photos(benchmark::State& state) {
  Program& p = program();
  double pictures = 0, rows = 0, decoding = 0;
  int shown = 0;
  for (auto _ : state) {
    state.PauseTiming();
    p.loadMessages(state.range(0) != 0);
    // A new media manager each time: no thumbnail is known yet.
    auto media = std::make_unique<data::MultimediaManager>(data::MultimediaManager::Services{
        p.world.loop, p.world.media, p.root.myUser(), p.root.archive(), p.sounds, p.decoder, p.pictures, {}, &p.pool});
    auto timed = std::make_shared<TimedChatMedia>(*media);
    screens::ChatServices services{p.world.loop, p.world.notifications, p.world.pool, timed, nullptr, nullptr, {}};
    state.ResumeTiming();
    const auto opened = Clock::now();
    auto* chat = new screens::ChatDetailViewController(services, screens::ChatDestination::make(kPeer, 0, "Zhang Wei", false));
    p.messagesTab()->pushViewController(chat, false);
    Program::flush();
    p.paint();
    const double opening = msSince(opened);
    const auto [work, completions] = p.pool.drain();
    const auto redrawn = Clock::now();
    Program::flush();
    p.paint();
    const double redrawing = msSince(redrawn);
    state.PauseTiming();
    for (const auto& row : chat->model().messageArray().rows()) {
      const auto* m = std::get_if<std::shared_ptr<data::Message>>(&row);
      shown += m && *m && (*m)->msgType == data::MsgTypeImage;
    }
    // Taking the thumbnails in is the pictures' work; the rows rebuilt for them are layout.
    const double picturesNow = timed->pictureMs + completions - timed->rowsMs;
    pictures += picturesNow;
    rows += opening - timed->pictureMs + timed->rowsMs + redrawing;
    decoding += work;
    // The figure reported is the pictures' share of the main thread's work.
    state.SetIterationTime(picturesNow / 1000);
    p.messagesTab()->popViewController(false);
    Program::flush();
    state.ResumeTiming();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["pictures_main_thread_ms"] = pictures / n;
  state.counters["rows_layout_ms"] = rows / n;
  state.counters["decode_on_pool_ms"] = decoding / n;
  state.counters["photo_rows_loaded"] = shown / n;
}
BENCHMARK(BM_OpenChatOf1000MessagesWith100Photos)
    ->ArgName("whole_history")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

}  // namespace

int main(int argc, char** argv) { return runQtBenchmarks(argc, argv); }
