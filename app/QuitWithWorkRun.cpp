/*
 * Runs the program's exit with every thread-pool worker parked and client work still queued behind
 * them. A 100 ms timer drives poll(): holdWorkers() first writes the test pictures and clips and
 * submits one waiting job per pool thread, and once Hold::held reaches the thread count
 * queueWorkAndQuit() asks the client for thumbnails, avatars and durations, measures how far the
 * queue grew, and calls finish(). The Hold is shared by the run and by each parked job, so it
 * lives as long as any of them. It is opened by finish(), by the destructor or by the
 * application's aboutToQuit, whichever comes first; opening it more than once does no harm.
 */
#include "app/QuitWithWorkRun.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

#include "app/ClientRoot.h"
#include "app/ConsoleLines.h"
#include "app/DesktopWindow.h"
#include "data/ArchiveManager.h"
#include "platform/Files.h"
#include "platform/ThreadQueues.h"

namespace app {

// Keeps the pool's workers busy until it opens.
struct QuitWithWorkRun::Hold {
  // Guards open; the workers sleep on opened until release() sets it.
  std::mutex mutex;
  std::condition_variable opened;
  bool open = false;
  // Counts the workers that have entered wait(); it is atomic because the workers raise it on
  // their own threads while poll() reads it on the main thread.
  std::atomic<std::size_t> held{0};

  void wait() {
    // Raised before the lock is taken, so a worker counts as held as soon as it runs this job,
    // even while another worker holds the mutex.
    ++held;
    std::unique_lock lock(mutex);
    // The predicate makes a wait that starts after release() return at once, and it sends a
    // spurious wakeup back to sleep.
    opened.wait(lock, [&] { return open; });
  }
  void release() {
    {
      std::lock_guard lock(mutex);
      open = true;
    }
    // Notifying after the lock is dropped means the woken workers do not at once block on the
    // mutex again.
    opened.notify_all();
  }
};

namespace {

// A photo-sized JPEG with some detail in it, so each decode does real work.
QByteArray photoBytes() {
  // Draws 40-pixel tiles, 40 across and 30 down. For example, the tile at x 40, y 0 has hue 10 and
  // value 60, and the values range from 60 to 249, so the JPEG stays detailed and slow to decode.
  QImage image(1600, 1200, QImage::Format_RGB32);
  QPainter painter(&image);
  for (int y = 0; y < image.height(); y += 40)
    for (int x = 0; x < image.width(); x += 40)
      painter.fillRect(x, y, 40, 40, QColor::fromHsv((x / 4 + y / 3) % 360, 200, 60 + (x * y) % 190));
  // The painter must be ended before the image is saved, so that all tiles are on it.
  painter.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG", 90);
  return bytes;
}

// One second of silence as 16-bit mono PCM at 8 kHz in a WAV file.
std::string voiceBytes() {
  // 8000 samples of 2 bytes each give 16000 data bytes, which is one second.
  constexpr std::uint32_t kRate = 8000, kDataBytes = kRate * 2;
  std::string out;
  // Writes value low byte first, as WAV headers need. For example, put(16, 4) appends the bytes
  // 0x10, 0, 0, 0.
  auto put = [&](std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  out += "RIFF";
  // RIFF size is the file length minus 8: the 44-byte header plus 16000 data bytes gives 16044,
  // less 8 is 16036.
  put(36 + kDataBytes, 4);
  out += "WAVEfmt ";
  put(16, 4);
  put(1, 2);  // PCM
  put(1, 2);  // mono
  put(kRate, 4);
  // The byte rate is the sample rate times 2 bytes per frame, which is 16000.
  put(kRate * 2, 4);
  put(2, 2);
  put(16, 2);
  out += "data";
  put(kDataBytes, 4);
  // Zero samples are silence in 16-bit PCM.
  out.append(kDataBytes, '\0');
  return out;
}

// Copies the bytes into a std::string for the atomic write; returns whether the write succeeded.
bool writeFile(const std::filesystem::path& file, const char* data, std::size_t size) {
  return platform::writeFileAtomically(file, std::string(data, size));
}

// For example, exitCheckName(3, ".jpg") gives "exitcheck3.jpg"; an empty extension gives
// "exitcheck3", which is also used as the avatar's account name.
std::string exitCheckName(int i, const char* extension) { return "exitcheck" + std::to_string(i) + extension; }

}  // namespace

QuitWithWorkRun::QuitWithWorkRun(DesktopWindow& window, ClientRoot& root, platform::ThreadPool& pool, int count)
    : window_(window), root_(root), pool_(pool), count_(count), hold_(std::make_shared<Hold>()) {
  // The timer polls every 100 ms. waited_ is never restarted, so kTimeoutMs bounds the whole run:
  // waiting to go online, the writes and the holding of workers.
  poll_.setInterval(100);
  connect(&poll_, &QTimer::timeout, this, [this] { poll(); });
  // Whatever ends the program, the workers go before the pool is stopped.
  connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [hold = hold_] { hold->release(); });
  poll_.start();
  waited_.start();
}

// Opens the gate if the run is destroyed before finish(), so no parked job is left blocked for
// good.
QuitWithWorkRun::~QuitWithWorkRun() { hold_->release(); }

std::unique_ptr<QuitWithWorkRun> QuitWithWorkRun::fromEnvironment(DesktopWindow& window, ClientRoot& root,
                                                                  platform::ThreadPool& pool) {
  if (!qEnvironmentVariableIsSet("KORVEXIM_QUIT_WITH_WORK")) return nullptr;
  // An unset or non-numeric value reads as 0. Zero or a negative value becomes 1, so at least one
  // file of each kind is written.
  const int count = qEnvironmentVariableIntValue("KORVEXIM_QUIT_WITH_WORK");
  return std::make_unique<QuitWithWorkRun>(window, root, pool, count > 0 ? count : 1);
}

void QuitWithWorkRun::poll() {
  // Both checks run in the same tick, so if the workers park quickly the work can be queued on the
  // tick that held them.
  if (step_ == Step::Online && holdWorkers()) step_ = Step::Held;
  // Only when every worker is inside wait() can no free worker pick up the queued jobs, so the
  // counts show work that is still waiting.
  if (step_ == Step::Held && hold_->held == pool_.threadCount()) {
    queueWorkAndQuit();
    return;
  }
  if (waited_.elapsed() >= kTimeoutMs) {
    printLine("quit with work", "timed out");
    finish(1);
  }
}

// Online with the account's folders known: the files are written and every
// worker is given a job that waits.
bool QuitWithWorkRun::holdWorkers() {
  // Returns false until the main screen is up and the client is online; poll() tries again on the
  // next tick.
  if (!window_.mainScreen() || !root_.appDelegate().isOnline()) return false;
  const auto files = root_.archive().absoluteFilePath();
  const auto avatars = root_.archive().absoluteAvatarPath();
  // The folders are optional until the account is known; they are created if missing.
  if (!files || !avatars || !data::ArchiveManager::makeSurePathExists(*files) ||
      !data::ArchiveManager::makeSurePathExists(*avatars))
    return false;
  const QByteArray photo = photoBytes();
  const std::string voice = voiceBytes();
  // Writes three files for each i: a picture in the files folder, the same picture in the avatars
  // folder, and a voice clip in the files folder.
  for (int i = 0; i < count_; ++i) {
    const std::string picture = exitCheckName(i, ".jpg");
    // The avatar cache's file name: the account, "_", the path's file name.
    if (!writeFile(*files / picture, photo.constData(), photo.size()) ||
        !writeFile(*avatars / (exitCheckName(i, "") + "_" + picture), photo.constData(), photo.size()) ||
        !writeFile(*files / exitCheckName(i, ".wav"), voice.data(), voice.size())) {
      // finish() has already stopped the timer and asked to exit, so the false it returns is never
      // retried.
      printLine("quit with work", "cannot write its files");
      finish(1);
      return false;
    }
  }
  // One parked job per thread. Each job holds its own copy of the shared Hold, so the gate
  // outlives this run while any worker still waits on it.
  for (std::size_t i = 0; i < pool_.threadCount(); ++i) pool_.run([hold = hold_] { hold->wait(); }, {});
  return true;
}

void QuitWithWorkRun::queueWorkAndQuit() {
  auto& media = root_.multimediaManager();
  auto& users = root_.usersManager();
  // queuedJobs() is read before and after each batch, so each difference is what that kind of
  // request added to the queue. For example, with count 2 and an empty queue, readings of 2, 4 and
  // 6 print "thumbnails 2, avatars 2, durations 2; the pool holds 6".
  const std::size_t before = pool_.queuedJobs();
  for (int i = 0; i < count_; ++i) media.getThumbWithFileID(exitCheckName(i, ".jpg"));
  const std::size_t thumbnails = pool_.queuedJobs();
  for (int i = 0; i < count_; ++i)
    users.avatarWithAccountAndAvaterName(exitCheckName(i, ""), "KvxWeb://Faces/" + exitCheckName(i, ".jpg"));
  const std::size_t avatars = pool_.queuedJobs();
  for (int i = 0; i < count_; ++i) media.durationOfFile(exitCheckName(i, ".wav"));
  const std::size_t durations = pool_.queuedJobs();
  printLine("quit with work", "thumbnails " + std::to_string(thumbnails - before) + ", avatars " +
                                  std::to_string(avatars - thumbnails) + ", durations " +
                                  std::to_string(durations - avatars) + "; the pool holds " +
                                  std::to_string(durations));
  finish(0);
}

void QuitWithWorkRun::finish(int status) {
  // Stopping the timer first keeps poll() from running again while the exit is under way.
  poll_.stop();
  hold_->release();
  QCoreApplication::exit(status);
}

}  // namespace app
