// Voice clip playback and the route rule (earpiece or speaker).
#include "core/UserTexts.h"
#include "data/MultimediaManager.h"
#include "platform/LocalizedStrings.h"

namespace data {

namespace texts = core::texts;
using platform::localized;
using Category = platform::AudioSession::Category;

void MultimediaManager::tellPlayer(void (PlayerDelegate::*callback)(const std::shared_ptr<Message>&)) {
  if (!playerDelegate_) return;
  const auto* message = std::any_cast<std::shared_ptr<Message>>(&customObject_);
  if (!message || !*message) return;
  // A copy: the callback may set another object.
  const std::shared_ptr<Message> held = *message;
  (playerDelegate_->*callback)(held);
}

void MultimediaManager::setAudioSessionWithEarphoneMode(bool earphone, bool proximity) {
  s_.media.audioSession().setCategory(earphone || proximity ? Category::PlayAndRecord : Category::Playback);
}

void MultimediaManager::addSensorNotification() {
  s_.media.audioSession().setProximityObserver([this](bool near) { sensorStateChange(near); });
}

void MultimediaManager::removeSensorNotification() { s_.media.audioSession().setProximityObserver({}); }

void MultimediaManager::sensorStateChange(bool near) {
  proximity_ = near;
  setAudioSessionWithEarphoneMode(earphoneMode(), proximity_);
}

void MultimediaManager::endPlaybackSession() {
  auto& session = s_.media.audioSession();
  session.setProximityMonitoringEnabled(false);
  removeSensorNotification();
  proximity_ = false;
  setAudioSessionWithEarphoneMode(earphoneMode(), false);
  session.setActive(false);
}

bool MultimediaManager::isPlaying() const { return mAudioPlayer_ && mAudioPlayer_->isPlaying(); }

void MultimediaManager::playRecordUrl(const std::filesystem::path& file) {
  playSoundStop();
  auto& session = s_.media.audioSession();
  session.setCategory(Category::Playback);
  session.setActive(true);
  platform::MediaError error;
  mAudioPlayer_ = s_.media.makeAudioPlayer(file, error);
  if (!mAudioPlayer_) {
    tellPlayer(&PlayerDelegate::recorderDidFailPlay);
    return;
  }
  const bool prepared = mAudioPlayer_->prepareToPlay();
  if (mAudioPlayer_->error() || !prepared) {
    if (prepared) alert(localized(texts::kPlayError), localized(texts::kUnsupportedFormat), localized(texts::kConfirm));
    mAudioPlayer_.reset();
    tellPlayer(&PlayerDelegate::recorderDidFailPlay);
    return;
  }
  mAudioPlayer_->setDelegate(this);
  addSensorNotification();
  session.setProximityMonitoringEnabled(true);
  setAudioSessionWithEarphoneMode(earphoneMode(), proximity_);
  if (!mAudioPlayer_->play()) {
    const auto failure = mAudioPlayer_->error();
    alert(localized(texts::kAlert),
          platform::localizedWithCause(texts::kPlaybackFailed, failure ? failure->description : std::string()),
          localized(texts::kConfirm));
    mAudioPlayer_.reset();
    endPlaybackSession();
    return;
  }
  tellPlayer(&PlayerDelegate::recorderDidStartPlay);
}

void MultimediaManager::playSoundStop() {
  if (!isPlaying()) return;
  mAudioPlayer_->setDelegate(nullptr);
  mAudioPlayer_->stop();
  mAudioPlayer_.reset();
  endPlaybackSession();
}

void MultimediaManager::audioPlayerDidFinishPlaying(platform::AudioPlayer& player, bool) {
  if (&player != mAudioPlayer_.get()) return;
  // The finished player stays until the next clip.
  endPlaybackSession();
  tellPlayer(&PlayerDelegate::recorderDidStopPlay);
}

void MultimediaManager::audioPlayerDecodeErrorDidOccur(platform::AudioPlayer& player, const platform::MediaError&) {
  if (&player != mAudioPlayer_.get()) return;
  mAudioPlayer_->setDelegate(nullptr);
  mAudioPlayer_.reset();
  endPlaybackSession();
  tellPlayer(&PlayerDelegate::recorderDidFailPlay);
}

}  // namespace data
