#include "platform/gst/GstMedia.h"

#include <gst/app/gstappsink.h>

#include "platform/Files.h"
#include "platform/Mp4Boxes.h"
#include "platform/QueuedClipPlayer.h"
#include "platform/ThreadQueues.h"
#include "platform/gst/GstAudioRecorder.h"
#include "platform/gst/GstPipeline.h"
#include "platform/gst/GstSoundPlayer.h"
#include "platform/gst/GstVideoCaptureSession.h"
#include "platform/gst/PreviewFrames.h"

namespace platform::gst {

namespace {

// Reading a local file takes milliseconds; the limit only ends a wait on a
// file that never answers.
constexpr std::chrono::milliseconds kReadWait{10000};

// videoflip's direction for a clockwise turn (its older "method" property
// no longer turns anything).
const char* flipDirection(int degrees) {
  switch (degrees) {
    case 90:
      return "90r";
    case 180:
      return "180";
    case 270:
      return "90l";
    default:
      return "identity";
  }
}

MediaError missingFile(const std::filesystem::path& file) {
  return {"Resource", "The file \"" + file.filename().string() + "\" does not exist"};
}

}  // namespace

GstMedia::GstMedia(RunLoop& loop, GstMediaDevices devices, DesktopDevices* desktop)
    : loop_(loop), devices_(std::move(devices)), desktop_(desktop) {
  ensureInitialized();
  if (!desktop_) return;
  // The monitor's thread hands each new list to the main thread.
  desktop_->setChangeHandler([this, alive = std::weak_ptr<bool>(alive_)] {
    loop_.post([this, alive] {
      if (!alive.expired() && devicesChanged_) devicesChanged_();
    });
  });
}

GstMedia::~GstMedia() {
  if (desktop_) desktop_->setChangeHandler({});
}

// The device monitor answers from its latest list; a probe would hold up
// the caller (the main thread) for the device scan.
std::string GstMedia::microphone() const {
  if (!devices_.microphone.empty()) return devices_.microphone;
  return desktop_ && desktop_->current().microphone ? kDesktopMicrophone : "";
}

bool GstMedia::devicesListed() { return !devices_.camera.empty() || !desktop_ || desktop_->ready(); }

void GstMedia::setDevicesChangedHandler(std::function<void()> handler) { devicesChanged_ = std::move(handler); }

std::unique_ptr<VideoCaptureSession> GstMedia::makeVideoCaptureSession() {
  if (!devices_.camera.empty()) return std::make_unique<GstVideoCaptureSession>(loop_, devices_.camera);
  if (desktop_) {
    const DesktopDevices::Snapshot seen = desktop_->current();
    if (!seen.cameras.empty())
      return std::make_unique<GstVideoCaptureSession>(loop_, seen.cameras.front(), kDesktopCameraShape);
  }
  return std::make_unique<GstVideoCaptureSession>(loop_, std::string());
}

bool GstMedia::isAudioInputAvailable() { return !microphone().empty(); }

std::unique_ptr<AudioRecorder> GstMedia::makeAudioRecorder(const std::filesystem::path& file,
                                                           const AudioRecordingSettings& settings, MediaError& error) {
  std::string source = microphone();
  if (source.empty()) {
    error = {"Microphone", "There is no microphone"};
    return nullptr;
  }
  return std::make_unique<GstAudioRecorder>(loop_, std::move(source), file, settings);
}

namespace {

// A player of the file on `queue`, or nullptr with the error when there is no file.
std::unique_ptr<AudioPlayer> soundPlayer(const std::filesystem::path& file, SerialQueue& queue,
                                         const std::string& speaker, std::function<bool()> abandoned,
                                         MediaError& error) {
  if (fileSize(file) < 0) {
    error = missingFile(file);
    return nullptr;
  }
  return std::make_unique<GstSoundPlayer>(queue, file, speaker, std::move(abandoned));
}

}  // namespace

std::unique_ptr<ClipPlayer> GstMedia::makeClipPlayer() {
  // The players are made on the clips' thread: they read only what stays
  // as it was made.
  return std::make_unique<QueuedClipPlayer>(
      loop_,
      [speaker = devices_.speaker](const std::filesystem::path& file, SerialQueue& queue,
                                   std::function<bool()> abandoned, MediaError& error) {
        return soundPlayer(file, queue, speaker, std::move(abandoned), error);
      },
      [] { return std::make_unique<ThreadSerialQueue>("voice clips"); });
}

// Called on `queue`: reads only what stays as it was made.
std::unique_ptr<AudioPlayer> GstMedia::makeSoundPlayer(const std::filesystem::path& file, SerialQueue& queue,
                                                       MediaError& error) {
  return soundPlayer(file, queue, devices_.speaker, {}, error);
}

double GstMedia::durationOfAudioFile(const std::filesystem::path& file) {
  // Voice clips are MPEG-4: their boxes say it without decoding.
  if (auto info = readMp4Info(file); info && info->audioSeconds() > 0) return info->audioSeconds();
  if (fileSize(file) <= 0) return 0;
  MediaError error;
  auto pipeline = GstPipeline::launch("filesrc name=file ! decodebin ! fakesink", loop_, error);
  if (!pipeline) return 0;
  g_object_set(pipeline->byName("file"), "location", file.c_str(), nullptr);
  if (!pipeline->changeState(GST_STATE_PAUSED, kReadWait)) return 0;
  gint64 duration = 0;
  if (!gst_element_query_duration(pipeline->element(), GST_FORMAT_TIME, &duration) || duration <= 0) return 0;
  return static_cast<double>(duration) / GST_SECOND;
}

std::optional<VideoFrame> GstMedia::firstFrameOfVideo(const std::filesystem::path& file) {
  if (fileSize(file) <= 0) return std::nullopt;
  // The track's matrix says how to turn its pictures for showing.
  int degrees = 0;
  if (auto info = readMp4Info(file))
    if (const Mp4Track* video = info->firstTrack("vide"); video && video->rotationDegrees() > 0)
      degrees = video->rotationDegrees();
  MediaError error;
  // Only the pictures are decoded; a sound track stays unlinked.
  auto pipeline = GstPipeline::launch(std::string("filesrc name=file ! decodebin ! videoflip video-direction=") +
                                          flipDirection(degrees) +
                                          " ! videoconvert ! video/x-raw,format=RGBA ! appsink name=still sync=false",
                                      loop_, error);
  if (!pipeline) return std::nullopt;
  g_object_set(pipeline->byName("file"), "location", file.c_str(), nullptr);
  if (!pipeline->changeState(GST_STATE_PAUSED, kReadWait)) return std::nullopt;
  GstSample* sample =
      gst_app_sink_try_pull_preroll(GST_APP_SINK(pipeline->byName("still")), kReadWait.count() * GST_MSECOND);
  auto frame = frameOfSample(sample);
  if (sample) gst_sample_unref(sample);
  return frame;
}

void GstMedia::exportToMp4(const std::filesystem::path& source, const std::filesystem::path& target,
                           std::function<void(bool ok)> completion) {
  auto done = [completion = std::move(completion)](bool ok) {
    if (completion) completion(ok);
  };
  MediaError error;
  // The H.264 pictures move into an MPEG-4 file with its index first, as
  // files sent over the network want it.
  auto pipeline = GstPipeline::launch(
      "filesrc name=source ! qtdemux name=demux demux.video_0 ! queue ! h264parse ! mp4mux faststart=true"
      " ! filesink name=target",
      loop_, error);
  if (!pipeline || fileSize(source) <= 0) {
    loop_.post([done] { done(false); });
    return;
  }
  g_object_set(pipeline->byName("source"), "location", source.c_str(), nullptr);
  // The sink keeps the mode of a file it finds: the export is the user's alone.
  makePrivateFile(target);
  g_object_set(pipeline->byName("target"), "location", target.c_str(), nullptr);
  const int id = nextExport_++;
  pipeline->setMessageHandler([this, id, target, done](GstMessage* message) {
    const GstMessageType type = GST_MESSAGE_TYPE(message);
    if (type != GST_MESSAGE_EOS && type != GST_MESSAGE_ERROR) return;
    // Stopping closes the target before anyone reads it.
    exports_.erase(id);
    if (type == GST_MESSAGE_ERROR) {
      std::error_code ec;
      std::filesystem::remove(target, ec);
    }
    done(type == GST_MESSAGE_EOS);
  });
  if (gst_element_set_state(pipeline->element(), GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
    loop_.post([done] { done(false); });
    return;
  }
  exports_[id] = std::move(pipeline);
}

}  // namespace platform::gst
