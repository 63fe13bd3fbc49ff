/*
 * Records a voice clip, plays it back, then decodes a picture, as one chain of callbacks. `start`
 * records into the temporary folder, and the single-shot timer stops the recorder after
 * `kRecordMs`. The recorder's finish callback measures the clip and plays it, and the player's
 * finish writes a JPEG and decodes it on the pool. Any failure along the way calls `end(false,
 * …)`. `clipLine_` carries the clip's part of the report to the last step.
 */
#include "app/VoiceClipAndPicture.h"

#include <QImage>
#include <QPainter>
#include <cstdio>

#include "app/ClientRoot.h"
#include "app/QtImageDecoder.h"

namespace app {

namespace {
// A photo-sized picture, so the decode takes the pool a moment.
constexpr int kPictureWidth = 2400;
constexpr int kPictureHeight = 1800;
}  // namespace

VoiceClipAndPicture::VoiceClipAndPicture(ClientRoot& root, Done done) : root_(root), done_(std::move(done)) {
  recording_.setSingleShot(true);
  recording_.setInterval(kRecordMs);
  // The timeout only stops the recorder; the recorder's own finish callback then carries the chain
  // on.
  connect(&recording_, &QTimer::timeout, this, [this] {
    if (recorder_) recorder_->stop();
  });
}

VoiceClipAndPicture::~VoiceClipAndPicture() = default;

void VoiceClipAndPicture::start() {
  platform::MediaError error;
  const std::filesystem::path clip = folder_.filePath("clip.m4a").toStdString();
  recorder_ = root_.platform().media.makeAudioRecorder(clip, platform::AudioRecordingSettings{}, error);
  if (!recorder_) return end(false, "no voice recorder: " + error.description);
  recorder_->setDelegate(this);
  if (!recorder_->prepareToRecord() || !recorder_->record()) return end(false, "the voice clip did not record");
  recording_.start();
}

void VoiceClipAndPicture::audioRecorderDidFinishRecording(platform::AudioRecorder& recorder, bool successfully) {
  if (!successfully) return end(false, "the voice clip did not record");
  const std::filesystem::path clip = recorder.url();
  char seconds[16];
  // One decimal, such as "1.0" for a one-second clip, which fits the 16 bytes.
  std::snprintf(seconds, sizeof seconds, "%.1f", root_.platform().media.durationOfAudioFile(clip));
  clipLine_ = std::string("voice clip of ") + seconds + " s recorded and played";
  player_ = root_.platform().media.makeClipPlayer();
  if (!player_) return end(false, "no voice player");
  player_->setDelegate(this);
  player_->play(clip);
}

void VoiceClipAndPicture::audioRecorderEncodeErrorDidOccur(platform::AudioRecorder&, const platform::MediaError& error) {
  end(false, "the voice clip did not record: " + error.description);
}

void VoiceClipAndPicture::clipDidFinish() { decodePicture(); }

void VoiceClipAndPicture::clipDidFail(platform::ClipFailure, const platform::MediaError& error) {
  end(false, "the voice clip did not play: " + error.description);
}

void VoiceClipAndPicture::decodePicture() {
  QImage picture(kPictureWidth, kPictureHeight, QImage::Format_RGB32);
  QPainter painter(&picture);
  painter.fillRect(picture.rect(), QLinearGradient(0, 0, kPictureWidth, kPictureHeight));
  painter.end();
  const QString file = folder_.filePath("picture.jpg");
  if (!picture.save(file, "JPEG", 90)) return end(false, "the picture could not be written");
  auto decoded = std::make_shared<data::ImageRef>();
  // A weak copy: `alive_` goes with this object, so a decode that finishes after it is gone sees
  // `expired` and touches nothing of it.
  std::weak_ptr<char> alive = alive_;
  auto decoder = std::make_shared<QtImageDecoder>();  // takes the screen's scale here, on the main thread
  // The pool job holds only shared pointers, so the decoder and the result outlive this object if
  // needed. The second lambda checks `alive` before it uses `this`.
  root_.platform().pool.run(
      [decoded, decoder, path = file.toStdString()] { *decoded = decoder->decodeFile(path); },
      [this, alive, decoded] {
        if (alive.expired()) return;
        if (!*decoded) return end(false, "the picture did not decode");
        end(true, clipLine_ + ", picture of " + std::to_string((*decoded)->pixelWidth()) + "x" +
                      std::to_string((*decoded)->pixelHeight()) + " decoded");
      });
}

void VoiceClipAndPicture::end(bool ok, const std::string& line) {
  // Stops the timer as well, so a failure during `start` leaves no pending stop behind.
  recording_.stop();
  if (!done_) return;
  // The callback is moved out and the member emptied before the call. A later `end`, such as a
  // failure callback after success, then returns at the check above, and `done` may destroy this
  // object without a member being read afterwards.
  auto done = std::move(done_);
  done_ = nullptr;
  done(ok, line);
}

}  // namespace app
