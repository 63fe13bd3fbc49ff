/*
 * Builds the manager's caches and clip player, plays the new-message sound and vibration only when
 * the user's settings ask for them, rings for calls, and answers clip lengths. A name is resolved
 * inside the account's file folder, and its length is looked up by path against the file's size
 * and time. A miss starts one pool probe per path, whose answer is cached and announced to the
 * live duration listeners.
 */
#include "data/MultimediaManager.h"

#include "core/SharedInstance.h"
#include "data/ArchiveManager.h"
#include "data/MyUserManager.h"
#include "platform/Files.h"
#include "platform/Logger.h"

namespace data {

MultimediaManager::MultimediaManager(Services services)
    : s_(std::move(services)),
      mRecordTimer_(s_.loop),
      thumbs_(kThumbCacheBytes,
              [](const Thumb& thumb) {
                const ImageRef& image = thumb.image;
                // Thumbnails weigh their pixel bytes at 4 per pixel, and an empty one weighs
                // nothing: a 150 x 150 thumbnail costs 90000 bytes, so 32 MiB holds about 372 of
                // them.
                return image ? static_cast<std::size_t>(image->pixelWidth()) * image->pixelHeight() * 4 : 0;
              }),
      thumbSizes_(kRememberedSizes),
      durations_(kRememberedSizes),
      undecodable_(kRememberedSizes),
      noSizes_(kRememberedSizes) {
  clipPlayer_ = s_.media.makeClipPlayer();
  // The media may make no clip player; the delegate is set only on one that exists.
  if (clipPlayer_) clipPlayer_->setDelegate(this);
}

MultimediaManager& MultimediaManager::sharedManager() { return core::SharedInstance<MultimediaManager>::require(); }

// Unhooks every callback source first, so no timer, clip, recorder or proximity event reaches a
// manager that is being torn down.
MultimediaManager::~MultimediaManager() {
  mRecordTimer_.stop();
  if (clipPlayer_) {
    clipPlayer_->setDelegate(nullptr);
    // Ends its clip and waits for its thread to let the speaker go.
    clipPlayer_.reset();
  }
  if (mAudioRecorder_) mAudioRecorder_->setDelegate(nullptr);
  s_.media.audioSession().setProximityObserver({});
}

void MultimediaManager::messageNotifyBySound() {
  const auto& config = s_.myUser.userConfig();
  if (config && config->beepOnNewMsg) s_.sounds.play(kNewMessageSound, kSoundType, 0);
}

void MultimediaManager::messageNotifyByVibrate() {
  const auto& config = s_.myUser.userConfig();
  if (config && config->vibrateOnNewMsg) s_.sounds.vibrate();
}

void MultimediaManager::videoCallingPlay() {
  if (!s_.sounds.play(kCallingSound, kSoundType, kCallingLoops)) LOG_INFO("no ring resource; the call rings silently");
}

void MultimediaManager::videoCallingStop() { s_.sounds.stop(kCallingSound); }

bool MultimediaManager::earphoneMode() const {
  const auto& config = s_.myUser.userConfig();
  return config && config->earphoneMode;
}

void MultimediaManager::alert(const std::string& title, const std::string& message, const std::string& button) const {
  if (s_.showAlert) s_.showAlert(title, message, button);
}

std::optional<std::filesystem::path> MultimediaManager::fileInFolder(const std::string& name) const {
  // Names come from messages of other people: one plain file name only.
  if (!platform::isSafeFileName(name)) return std::nullopt;
  auto folder = s_.archive.absoluteFilePath();
  if (!folder) return std::nullopt;
  return *folder / name;
}

double MultimediaManager::durationOfFile(const std::string& name, std::optional<std::uint64_t> wholeSize) {
  auto file = fileInFolder(name);
  std::error_code ec;
  // A missing, unsafe, non-regular or unreadable file, or one shorter than `wholeSize`, answers 0
  // and is not probed.
  if (!file || !std::filesystem::is_regular_file(*file, ec)) return 0;
  const auto size = std::filesystem::file_size(*file, ec);
  if (ec || (wholeSize && size < *wholeSize)) return 0;
  const auto modified = std::filesystem::last_write_time(*file, ec);
  if (ec) return 0;
  // Rows ask on every layout: a file probed once is answered from memory
  // while its size and time stay the same, whatever the probe found.
  const std::string key = file->string();
  const auto known = durations_.get(key);
  if (known && known->size == static_cast<std::int64_t>(size) && known->modified == modified) return known->seconds;
  // The set keeps one probe per path in flight, so asking again meanwhile answers from memory
  // without starting another. Without a pool, nothing is ever probed.
  if (s_.pool && probing_.insert(key).second) {
    auto found = std::make_shared<double>(0);
    s_.pool->run([media = &s_.media, path = *file, found] { *found = media->durationOfAudioFile(path); },
                 [this, alive = std::weak_ptr<char>(alive_), key, name, size, modified, found] {
                   // If the manager was destroyed before the probe ended, `alive_` has expired and
                   // the answer is dropped.
                   if (alive.expired()) return;
                   probing_.erase(key);
                   durations_.put(key, KnownDuration{static_cast<std::int64_t>(size), modified, *found});
                   // Listeners whose tokens are gone are pruned first; the loop walks a copy
                   // because a listener may add or drop listeners while it is being told.
                   std::erase_if(durationListeners_, [](const auto& listener) { return listener.expired(); });
                   for (const auto& weak : std::vector(durationListeners_))
                     if (auto listener = weak.lock()) (*listener)(name);
                 });
  }
  // Until the probe answers: the length last known for the name.
  return known ? known->seconds : 0;
}

std::shared_ptr<void> MultimediaManager::listenForDurations(DurationListener listener) {
  // The list keeps only a weak reference, so the listener is told only while the caller holds the
  // returned token.
  auto held = std::make_shared<DurationListener>(std::move(listener));
  durationListeners_.push_back(held);
  return held;
}

double MultimediaManager::durationOfURLFile(const std::filesystem::path& file) {
  std::error_code ec;
  // Probes now on the calling thread, without the cache, so the caller waits for the media
  // backend's answer.
  if (!std::filesystem::is_regular_file(file, ec)) return 0;
  return s_.media.durationOfAudioFile(file);
}

}  // namespace data
