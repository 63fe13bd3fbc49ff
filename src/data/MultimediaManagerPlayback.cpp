// Voice clip playback and the route rule (earpiece or speaker).
#include "core/UserTexts.h"
#include "data/MultimediaManager.h"
#include "platform/LocalizedStrings.h"

namespace data {

namespace texts = core::texts;
using platform::localized;
using Category = platform::AudioSession::Category;

// Nothing is called unless a delegate is set and clipObject_ holds a non-null shared_ptr<Message>;
// any_cast of a pointer yields null for any other stored type, so such a clip reports to nobody.
void MultimediaManager::tellPlayer(void (PlayerDelegate::*callback)(const std::shared_ptr<Message>&)) {
  if (!playerDelegate_) return;
  const auto* message = std::any_cast<std::shared_ptr<Message>>(&clipObject_);
  if (!message || !*message) return;
  // A copy: the callback may ask for another clip.
  const std::shared_ptr<Message> held = *message;
  (playerDelegate_->*callback)(held);
}

// PlayAndRecord when either flag is set, Playback when neither.
void MultimediaManager::setAudioSessionWithEarphoneMode(bool earphone, bool proximity) {
  s_.media.audioSession().setCategory(earphone || proximity ? Category::PlayAndRecord : Category::Playback);
}

void MultimediaManager::addSensorNotification() {
  // The observer captures this, so it has to be cleared by removeSensorNotification before the
  // manager goes away; endPlaybackSession does so at every end of a clip.
  s_.media.audioSession().setProximityObserver([this](bool near) { sensorStateChange(near); });
}

void MultimediaManager::removeSensorNotification() { s_.media.audioSession().setProximityObserver({}); }

// The stored flag is what playRecordUrl uses for the next clip's category.
void MultimediaManager::sensorStateChange(bool near) {
  proximity_ = near;
  setAudioSessionWithEarphoneMode(earphoneMode(), proximity_);
}

// Monitoring and the observer go first so no late sensor report re-sets the category; it is then
// chosen from earphone mode alone before the session is deactivated.
void MultimediaManager::endPlaybackSession() {
  auto& session = s_.media.audioSession();
  session.setProximityMonitoringEnabled(false);
  removeSensorNotification();
  proximity_ = false;
  setAudioSessionWithEarphoneMode(earphoneMode(), false);
  session.setActive(false);
}

bool MultimediaManager::isPlaying() const { return clip_ == Clip::Playing; }

void MultimediaManager::playRecordUrl(const std::filesystem::path& file) {
  // Ends any earlier clip and its session before this one sets them up.
  playSoundStop();
  clipObject_ = customObject_;
  // Without a player only the failure is told; no state or session is touched.
  if (!clipPlayer_) {
    tellPlayer(&PlayerDelegate::recorderDidFailPlay);
    return;
  }
  // The route is set before the clip is heard; every end of it sets it back.
  auto& session = s_.media.audioSession();
  session.setCategory(Category::Playback);
  session.setActive(true);
  addSensorNotification();
  session.setProximityMonitoringEnabled(true);
  setAudioSessionWithEarphoneMode(earphoneMode(), proximity_);
  // Stays Readying until clipDidStart, so isPlaying is false in between.
  clip_ = Clip::Readying;
  clipPlayer_->play(file);
}

void MultimediaManager::playSoundStop() {
  // None means no session was started, so nothing is ended twice.
  if (clip_ == Clip::None) return;
  clip_ = Clip::None;
  clipPlayer_->stop();
  endPlaybackSession();
}

void MultimediaManager::clipDidStart() {
  clip_ = Clip::Playing;
  tellPlayer(&PlayerDelegate::recorderDidStartPlay);
}

void MultimediaManager::clipDidFinish() {
  clip_ = Clip::None;
  endPlaybackSession();
  tellPlayer(&PlayerDelegate::recorderDidStopPlay);
}

// ReadiedWithAnError alerts an unsupported format and then tells the failure; NotStarted alerts
// with the platform's cause and returns without telling; any other failure only tells.
void MultimediaManager::clipDidFail(platform::ClipFailure failure, const platform::MediaError& error) {
  clip_ = Clip::None;
  endPlaybackSession();
  switch (failure) {
    case platform::ClipFailure::ReadiedWithAnError:
      alert(localized(texts::kPlayError), localized(texts::kUnsupportedFormat), localized(texts::kConfirm));
      break;
    case platform::ClipFailure::NotStarted:
      // Its start was never told: the row never showed it playing.
      alert(localized(texts::kAlert), platform::localizedWithCause(texts::kPlaybackFailed, error.description),
            localized(texts::kConfirm));
      return;
    default:
      break;
  }
  tellPlayer(&PlayerDelegate::recorderDidFailPlay);
}

}  // namespace data
