// Voice clips and pictures as the chat uses them, on GStreamer and Qt:
// recording a full minute of sound from a source that is not live (how long
// the encoder and the file writer take for the longest clip), and reading the
// length of 1,000 voice clips (probed off the main thread, waited for) and
// the thumbnail size of 1,000 pictures the way
// the rows do when they are measured, first from the files and then again;
// and what a burst of new-message sounds costs the main thread.
#include <benchmark/benchmark.h>

#include <QImage>
#include <memory>
#include <set>

#include "BenchScratch.h"
#include "QtBenchMain.h"
#include "app/QtImageDecoder.h"
#include "app/QtAlertSounds.h"
#include "app/QtPictureTools.h"
#include "data/ArchiveManager.h"
#include "data/MultimediaManager.h"
#include "data/MyUserManager.h"
#include "platform/gst/GstMedia.h"
#include "platform/ThreadQueues.h"
#include "platform/qt/QtRunLoop.h"
#include "support/RecordingAlertSounds.h"
#include "support/qt/SpinUntil.h"

namespace {

constexpr int kFiles = 1000;

// A 440 Hz tone in buffers of 0.1 s, as fast as the pipeline takes it.
std::string toneSource(int buffers) {
  return "audiotestsrc wave=sine freq=440 volume=0.5 samplesperbuffer=4410 is-live=false num-buffers=" +
         std::to_string(buffers) + " ! audio/x-raw,rate=44100,channels=2";
}

struct Finished : data::RecoderDelegate {
  std::string fileName, guid;
  double seconds = 0;
  bool ended = false;
  void recordSuccessWithFileName(const std::string& name, const std::string& g, double duration) override {
    fileName = name, guid = g, seconds = duration, ended = true;
  }
  void recordFail() override { ended = true; }
  void recordDurationShort() override { ended = true; }
  void recordCancel() override { ended = true; }
};

// Signed in as "alice" with the account's folders, the media manager on
// GStreamer whose microphone gives `buffers` tenths of a second of tone.
struct MediaWorld {
  explicit MediaWorld(int buffers = 20) {
    myUser.myUserInfo()->userAccount = "alice";
    archive.prepareAccountFolders();
    renew(buffers);
  }
  // A new media manager: nothing it read is remembered.
  void renew(int buffers) {
    manager.reset();
    media = std::make_unique<platform::gst::GstMedia>(
        loop, platform::gst::GstMediaDevices{toneSource(buffers), "fakesink sync=false", ""});
    manager = std::make_unique<data::MultimediaManager>(
        data::MultimediaManager::Services{loop, *media, myUser, archive, sounds, decoder, pictures, {}, &pool});
    manager->setRecoderDelegate(&finished);
  }
  // Records until the source ends; the clip's file name in the file folder.
  std::string record() {
    finished = {};
    manager->stopRecordNeedSend(true);
    manager->startRecord();
    testsupport::spinEventLoopUntil([&] { return finished.ended; }, std::chrono::seconds(120));
    return finished.guid.empty() ? std::string() : finished.guid + "_" + finished.fileName;
  }
  std::filesystem::path folder() const { return *archive.absoluteFilePath(); }

  Scratch scratch;
  platform::qt::QtRunLoop loop;
  // Lengths are probed on the pool, their answers come back on the loop.
  platform::ThreadPool pool{loop};
  data::MyUserManager myUser;
  data::ArchiveManager archive{myUser, scratch.path};
  testsupport::RecordingAlertSounds sounds;
  app::QtImageDecoder decoder;
  app::QtPictureTools pictures;
  Finished finished;
  std::unique_ptr<platform::gst::GstMedia> media;
  std::unique_ptr<data::MultimediaManager> manager;
};

void BM_RecordAMinuteFromASourceThatIsNotLive(benchmark::State& state) {
  MediaWorld world(600);
  for (auto _ : state) {
    world.renew(600);
    const std::string clip = world.record();
    if (clip.empty() || world.finished.seconds < 59) state.SkipWithError("the minute was not recorded");
    std::filesystem::remove(world.folder() / clip);
  }
}
BENCHMARK(BM_RecordAMinuteFromASourceThatIsNotLive)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// 1,000 voice clips of 2 s under their own names.
std::vector<std::string> voiceClips(MediaWorld& world) {
  const std::string clip = world.record();
  std::vector<std::string> names;
  for (int i = 0; i < kFiles; ++i) {
    names.push_back("clip" + std::to_string(i) + ".m4a");
    std::filesystem::copy_file(world.folder() / clip, world.folder() / names.back());
  }
  return names;
}

// The rows ask for every clip's length: a length not known yet is probed off
// the main thread and told when found. The first read asks for all of them
// and waits for every answer; again, they are answered from memory.
double askForEveryLength(MediaWorld& world, const std::vector<std::string>& names) {
  std::set<std::string> answered;
  const auto listening = world.manager->listenForDurations([&](const std::string& name) { answered.insert(name); });
  double total = 0;
  for (const auto& name : names) total += world.manager->durationOfFile(name);
  if (!testsupport::spinEventLoopUntil([&] { return answered.size() == names.size(); }, std::chrono::seconds(120)))
    return total;
  total = 0;
  for (const auto& name : names) total += world.manager->durationOfFile(name);
  return total;
}

void BM_VoiceClipLengths(benchmark::State& state) {
  const bool again = state.range(0) == 1;
  MediaWorld world;
  const auto names = voiceClips(world);
  if (again) askForEveryLength(world, names);
  for (auto _ : state) {
    if (!again) {
      state.PauseTiming();
      world.renew(20);
      state.ResumeTiming();
    }
    double total = 0;
    if (again) {
      for (const auto& name : names) total += world.manager->durationOfFile(name);
    } else {
      total = askForEveryLength(world, names);
    }
    if (total < kFiles * 1.5) state.SkipWithError("a clip's length was not read");
    benchmark::DoNotOptimize(total);
  }
  state.SetLabel(again ? "again (remembered)" : "first read, waiting for every probe");
}
BENCHMARK(BM_VoiceClipLengths)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// 1,000 photographs of 1280 x 960 as the chat stores received pictures.
std::vector<std::string> pictureFiles(MediaWorld& world) {
  QImage photo(1280, 960, QImage::Format_RGB32);
  for (int y = 0; y < photo.height(); ++y)
    for (int x = 0; x < photo.width(); ++x) photo.setPixel(x, y, qRgb(x % 256, y % 256, (x + y) % 256));
  const auto first = world.folder() / "photo0.jpg";
  photo.save(QString::fromStdString(first.string()), "JPG", 85);
  std::vector<std::string> names{"photo0.jpg"};
  for (int i = 1; i < kFiles; ++i) {
    names.push_back("photo" + std::to_string(i) + ".jpg");
    std::filesystem::copy_file(first, world.folder() / names.back());
  }
  return names;
}

void BM_PictureThumbnailSizes(benchmark::State& state) {
  const bool again = state.range(0) == 1;
  MediaWorld world;
  const auto names = pictureFiles(world);
  if (again)
    for (const auto& name : names) world.manager->getThumbSize(name);
  for (auto _ : state) {
    if (!again) {
      state.PauseTiming();
      world.renew(20);
      state.ResumeTiming();
    }
    double total = 0;
    for (const auto& name : names) total += world.manager->getThumbSize(name).width;
    benchmark::DoNotOptimize(total);
  }
  state.SetLabel(again ? "again (remembered)" : "first read");
}
BENCHMARK(BM_PictureThumbnailSizes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The main thread's part of a burst of 100 new-message sounds, through the
// program's desktop sound output on the desktop's own speaker: the messages
// back to back (0), or each in a turn of the event loop of its own (1). The
// first sound, and the end of the last, are outside the measure.
void BM_NewMessageSoundBurst(benchmark::State& state) {
  const bool turns = state.range(0) != 0;
  platform::qt::QtRunLoop loop;
  platform::gst::GstMedia media(loop);
  const std::string name = data::MultimediaManager::kNewMessageSound;
  const std::string type = data::MultimediaManager::kSoundType;
  for (auto _ : state) {
    state.PauseTiming();
    auto sounds = std::make_unique<app::QtAlertSounds>(loop, media, KVX_SOUNDS_DIR);
    if (!sounds->play(name, type, 0)) state.SkipWithError("no new-message sound");
    testsupport::spinEventLoopUntil([&] { return !sounds->isPlaying(name); }, std::chrono::seconds(20));
    state.ResumeTiming();
    for (int i = 0; i < 100; ++i) {
      sounds->play(name, type, 0);
      if (turns) QCoreApplication::processEvents();
    }
    state.PauseTiming();
    testsupport::spinEventLoopUntil([&] { return !sounds->isPlaying(name); }, std::chrono::seconds(20));
    sounds.reset();
    state.ResumeTiming();
  }
  state.SetLabel(turns ? "a loop turn after each" : "back to back");
}
BENCHMARK(BM_NewMessageSoundBurst)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv) { return runQtBenchmarks(argc, argv); }
