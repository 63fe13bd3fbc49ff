// Voice recording: the recorder's life from startRecord to the end of the clip.
#include <cmath>

#include "core/TextExtensions.h"
#include "core/UserTexts.h"
#include "data/ArchiveManager.h"
#include "data/MultimediaManager.h"
#include "platform/Dates.h"
#include "platform/LocalizedStrings.h"
#include "platform/Logger.h"

namespace data {

namespace texts = core::texts;
using platform::localized;
using Category = platform::AudioSession::Category;

// Nothing is called when no recoder delegate is set.
void MultimediaManager::tellRecoder(const std::function<void(RecoderDelegate&)>& call) {
  if (recoderDelegate_) call(*recoderDelegate_);
}

bool MultimediaManager::isAudioRecorderWorking() const { return mAudioRecorder_ && mAudioRecorder_->isRecording(); }

bool MultimediaManager::isRecordAvailable() const { return s_.media.isAudioInputAvailable(); }

// Busy while a recorder exists. The file is named uuid, "_", local time as yyMMddHHmmss, ".m4a";
// audioRecorderDidFinishRecording reads the part before the first "_" back as the guid.
MultimediaManager::Preparation MultimediaManager::initRecorder() {
  if (mAudioRecorder_) return Preparation::Busy;
  auto folder = s_.archive.absoluteFilePath();
  if (!folder || !ArchiveManager::makeSurePathExists(*folder)) {
    LOG_WARN("no file folder to record into");
    return Preparation::Failed;
  }
  const std::string name =
      core::uuidString() + "_" + platform::formatLocal(platform::nowUnix(), "yyMMddHHmmss") + ".m4a";
  platform::MediaError error;
  auto recorder = s_.media.makeAudioRecorder(*folder / name, platform::AudioRecordingSettings{}, error);
  auto& session = s_.media.audioSession();
  // Checked after the recorder is made; on failure that recorder is dropped and none is stored.
  if (!isRecordAvailable()) {
    alert(localized(texts::kVoiceInputError), localized(texts::kVoiceInputUnavailable), localized(texts::kConfirm));
    return Preparation::Failed;
  }
  if (!recorder) {
    // The table's sentence, the platform's words in brackets after it.
    alert(localized(texts::kAlert), platform::localizedWithCause(texts::kRecordingFailed, error.description),
          localized(texts::kConfirm));
    session.setCategory(Category::PlayAndRecord);
    session.setActive(true);
    return Preparation::Failed;
  }
  recorder->setDelegate(this);
  // A recorder that cannot be prepared has its file deleted and is not kept.
  if (!recorder->prepareToRecord()) {
    recorder->deleteRecording();
    return Preparation::Failed;
  }
  // Stored only once prepared, so mAudioRecorder_ always names a usable recorder.
  mAudioRecorder_ = std::move(recorder);
  session.setCategory(Category::PlayAndRecord);
  session.setActive(true);
  return Preparation::Ready;
}

void MultimediaManager::startRecord() {
  // A playing clip is stopped first, ending its session.
  playSoundStop();
  switch (initRecorder()) {
    // Busy returns without any delegate call: a recording is already under way.
    case Preparation::Busy:
      return;
    case Preparation::Failed:
      // The input area shows its overlay at once; it needs an end.
      tellRecoder([](RecoderDelegate& d) { d.recordFail(); });
      return;
    case Preparation::Ready:
      break;
  }
  if (mAudioRecorder_->record()) {
    // Repeats every kMeterInterval until audioRecorderDidFinishRecording or an encode error stops
    // it.
    mRecordTimer_.start(kMeterInterval, true, [this] { recordTimerTriggered(); });
    tellRecoder([](RecoderDelegate& d) { d.didStartRecord(); });
    return;
  }
  alert(localized(texts::kMicrophoneWrong), localized(texts::kCantCaptureTheVoice), texts::kOK);
  stopRecordNeedSend(false);
  // The prepared file holds nothing anyone will send.
  mAudioRecorder_->deleteRecording();
  finalizeRecorder();
  tellRecoder([](RecoderDelegate& d) { d.recordFail(); });
}

// The flag is read when the finish callback arrives and decides between send and cancel.
void MultimediaManager::stopRecordNeedSend(bool send) {
  isRecodeSend_ = send;
  if (mAudioRecorder_ && mAudioRecorder_->isRecording()) mAudioRecorder_->stop();
}

void MultimediaManager::recordTimerTriggered() {
  if (!mAudioRecorder_ || !mAudioRecorder_->isRecording()) return;
  // Truncated toward zero: 12.9 seconds reports 12.
  const int seconds = static_cast<int>(std::trunc(mAudioRecorder_->currentTime()));
  mAudioRecorder_->updateMeters();
  const float average = mAudioRecorder_->averagePowerForChannel(0);
  // An average of 0 or more shows as 0; below that it is clamped so it never reads lower than
  // kMeterFloor.
  const float level = average >= 0 ? 0.0f : std::max(average, kMeterFloor);
  // The progress of this tick is still told after the stop.
  if (seconds >= kLongestRecordSeconds) stopRecordNeedSend(true);
  tellRecoder([&](RecoderDelegate& d) { d.recordSoundProgress(seconds, level); });
}

void MultimediaManager::audioRecorderDidFinishRecording(platform::AudioRecorder& recorder, bool) {
  // Callbacks from a recorder that is no longer current are ignored.
  if (&recorder != mAudioRecorder_.get()) return;
  auto& session = s_.media.audioSession();
  session.setCategory(Category::Playback);
  session.setActive(false);
  removeSensorNotification();
  mRecordTimer_.stop();
  tellRecoder([](RecoderDelegate& d) { d.didStopRecord(); });

  const std::string stored = recorder.url().filename().string();
  // Everything before the first "_" is the guid and the rest the file name; a name without "_"
  // gives the whole name as guid and an empty file name.
  const auto cut = stored.find('_');
  const std::string guid = stored.substr(0, cut);
  const std::string fileName = cut == std::string::npos ? std::string() : stored.substr(cut + 1);
  const float duration = static_cast<float>(durationOfURLFile(recorder.url()));
  // Too short a clip is deleted even when it was to be sent.
  if (duration < kShortestRecordSeconds) {
    recorder.deleteRecording();
    tellRecoder([](RecoderDelegate& d) { d.recordDurationShort(); });
  } else if (!isRecodeSend_) {
    // A cancelled clip is never delivered, however long it ran.
    recorder.deleteRecording();
    tellRecoder([](RecoderDelegate& d) { d.recordCancel(); });
  } else {
    // A long clip is warned about but still delivered.
    if (duration > kLongRecordSeconds) tellRecoder([](RecoderDelegate& d) { d.recordDurationLong(); });
    tellRecoder([&](RecoderDelegate& d) { d.recordSuccessWithFileName(fileName, guid, duration); });
  }
  finalizeRecorder();
}

// The same stray-recorder check as the finish callback; the session is set back to Playback but
// left active.
void MultimediaManager::audioRecorderEncodeErrorDidOccur(platform::AudioRecorder& recorder,
                                                         const platform::MediaError& error) {
  if (&recorder != mAudioRecorder_.get()) return;
  s_.media.audioSession().setCategory(Category::Playback);
  // Titled as every media alert, not by the media library's name.
  LOG_WARN("recording failed: " << error.domain << ": " << error.description);
  alert(localized(texts::kAlert), platform::localizedWithCause(texts::kRecordingFailed, error.description),
        localized(texts::kOK));
  recorder.deleteRecording();
  mRecordTimer_.stop();
  finalizeRecorder();
  tellRecoder([](RecoderDelegate& d) { d.recordFail(); });
}

void MultimediaManager::finalizeRecorder() {
  if (!mAudioRecorder_) return;
  // The delegate is cleared before the reset so no callback reaches the manager from a discarded
  // recorder.
  mAudioRecorder_->setDelegate(nullptr);
  mAudioRecorder_.reset();
}

}  // namespace data
