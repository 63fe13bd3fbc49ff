#include "app/QtAlertSounds.h"

#include <QApplication>
#include <QFileInfo>
#include <cmath>
#include <set>

#include "app/ResourceFolder.h"
#include "platform/Logger.h"

namespace app {

// The players and their rounds, on the sounds' thread only.
class QtAlertSounds::Players : private platform::AudioPlayerDelegate {
 public:
  using Ended = std::function<void(Channel, std::uint64_t round)>;
  using Measured = std::function<void(const std::filesystem::path& file, double seconds)>;
  Players(platform::MediaBackend& media, platform::SerialQueue& queue, Ended ended, Measured measured)
      : media_(media), queue_(queue), ended_(std::move(ended)), measured_(std::move(measured)) {}

  // Builds the channel's player for the file and readies it; a file's
  // length is told once, before its first player is made.
  void prepare(Channel channel, const std::filesystem::path& file) {
    if (measuredFiles_.insert(file).second) measured_(file, media_.durationOfAudioFile(file));
    Slot& slot = slotOf(channel);
    slot.player = make(file);
    slot.file = file;
  }

  // Plays the file 1 + `loops` times on the channel. The alert keeps its
  // player (built again only for another file, or after a failure); the
  // ring gets a new one for each call.
  void start(Channel channel, const std::filesystem::path& file, int loops, std::uint64_t round) {
    Slot& slot = slotOf(channel);
    if (channel == Channel::Ring || !slot.player || slot.file != file) prepare(channel, file);
    slot.roundsLeft = loops;
    slot.round = round;
    if (!slot.player || !startRound(slot)) ended_(channel, round);
  }

  void stop(Channel channel) {
    Slot& slot = slotOf(channel);
    if (!slot.player) return;
    // The alert stands readied for the next message; a ring is over.
    if (channel == Channel::Ring)
      slot.player.reset();
    else
      slot.player->stop();
  }

  // Stops a sound that stalled and lets its player go: the next start
  // builds another (a new connection to the speaker).
  void abandon(Channel channel) {
    Slot& slot = slotOf(channel);
    if (slot.player) slot.player->stop();
    slot.player.reset();
  }

  // Stops the sounds and lets their streaming threads go.
  void end() {
    alert_.player.reset();
    ring_.player.reset();
  }

 private:
  struct Slot {
    std::unique_ptr<platform::AudioPlayer> player;
    std::filesystem::path file;
    int roundsLeft = 0;  // after this one; negative: until stopped
    std::uint64_t round = 0;
  };
  Slot& slotOf(Channel channel) { return channel == Channel::Ring ? ring_ : alert_; }

  std::unique_ptr<platform::AudioPlayer> make(const std::filesystem::path& file) {
    platform::MediaError error;
    auto player = media_.makeSoundPlayer(file, queue_, error);
    if (player && !player->prepareToPlay()) {
      if (auto failure = player->error()) error = *failure;
      player.reset();
    }
    if (!player) {
      LOG_INFO("the alert sound cannot be played: " << error.description);
      return nullptr;
    }
    player->setDelegate(this);
    return player;
  }

  bool startRound(Slot& slot) {
    if (slot.player->play()) return true;
    LOG_INFO("the alert sound does not play: " << slot.player->error().value_or(platform::MediaError{}).description);
    // Built again at its next start.
    slot.player.reset();
    return false;
  }

  Channel channelOf(const platform::AudioPlayer& player) const {
    return ring_.player.get() == &player ? Channel::Ring : Channel::Alert;
  }

  void audioPlayerDidFinishPlaying(platform::AudioPlayer& player, bool) override {
    const Channel channel = channelOf(player);
    Slot& slot = slotOf(channel);
    if (slot.roundsLeft != 0) {
      if (slot.roundsLeft > 0) --slot.roundsLeft;
      // The same player, back at its beginning.
      if (startRound(slot)) return;
    } else if (channel == Channel::Ring) {
      // Its last round: the speaker is let go.
      slot.player.reset();
    }
    ended_(channel, slot.round);
  }

  void audioPlayerDecodeErrorDidOccur(platform::AudioPlayer& player, const platform::MediaError& error) override {
    const Channel channel = channelOf(player);
    LOG_INFO("the alert sound stopped: " << error.description);
    ended_(channel, slotOf(channel).round);
  }

  platform::MediaBackend& media_;
  platform::SerialQueue& queue_;
  Ended ended_;
  Measured measured_;
  std::set<std::filesystem::path> measuredFiles_;
  Slot alert_;
  Slot ring_;
};

QtAlertSounds::QtAlertSounds(platform::RunLoop& loop, platform::MediaBackend& media, QString folder)
    : folder_(folder.isEmpty() ? resourceFolder() + "/sounds" : std::move(folder)),
      alertStall_(loop),
      queue_(std::make_unique<platform::ThreadSerialQueue>("sounds")) {
  const std::weak_ptr<bool> alive = alive_;
  players_ = std::make_shared<Players>(
      media, *queue_,
      [&loop, this, alive](Channel channel, std::uint64_t round) {
        loop.post([this, alive, channel, round] {
          if (!alive.expired()) ended(channel, round);
        });
      },
      [&loop, this, alive](const std::filesystem::path& file, double seconds) {
        if (seconds <= 0) return;
        const platform::Duration length(std::llround(seconds * 1000.0));
        loop.post([this, alive, file = file.string(), length] {
          if (!alive.expired()) lengths_[file] = length;
        });
      });
  // The new-message sound is readied now, so a message only starts it.
  const QString path = resourcePath(data::MultimediaManager::kNewMessageSound, data::MultimediaManager::kSoundType);
  if (!path.isEmpty())
    queue_->async([players = players_, file = std::filesystem::path(path.toStdString())] {
      players->prepare(Channel::Alert, file);
    });
}

QtAlertSounds::~QtAlertSounds() {
  queue_->async([players = players_] { players->end(); });
  // Runs what was queued, then the thread ends.
  queue_.reset();
}

QtAlertSounds::Channel QtAlertSounds::channelFor(const std::string& name) {
  return name == data::MultimediaManager::kCallingSound ? Channel::Ring : Channel::Alert;
}

QString QtAlertSounds::resourcePath(const std::string& name, const std::string& type) const {
  // Resource names are the program's own; nothing from outside names a file here.
  const QString path = folder_ + "/" + QString::fromStdString(name) + "." + QString::fromStdString(type);
  return QFileInfo(path).isFile() ? path : QString();
}

bool QtAlertSounds::play(const std::string& name, const std::string& type, int numberOfLoops) {
  const Channel channel = channelFor(name);
  Sounding& sound = sounding(channel);
  // A message while its sound plays: the sound goes on as it is.
  if (channel == Channel::Alert && sound.playing && sound.name == name) return true;
  const QString path = resourcePath(name, type);
  if (path.isEmpty()) return false;
  sound.name = name;
  sound.playing = true;
  const std::uint64_t round = ++sound.round;
  const std::string file = path.toStdString();
  queue_->async([players = players_, channel, file = std::filesystem::path(file), numberOfLoops, round] {
    players->start(channel, file, numberOfLoops, round);
  });
  // A message sound that has not ended by its length and the margin has
  // stalled: the next message must be heard.
  if (channel == Channel::Alert && numberOfLoops >= 0) {
    const auto told = lengths_.find(file);
    const platform::Duration each = told == lengths_.end() ? kUnknownLength : told->second;
    alertStall_.start(each * (1 + numberOfLoops) + kStallMargin, false, [this, round] { stalled(round); });
  }
  return true;
}

void QtAlertSounds::stop(const std::string& name) {
  const Channel channel = channelFor(name);
  Sounding& sound = sounding(channel);
  if (sound.name != name || !sound.playing) return;
  sound.playing = false;
  ++sound.round;
  if (channel == Channel::Alert) alertStall_.stop();
  queue_->async([players = players_, channel] { players->stop(channel); });
}

void QtAlertSounds::ended(Channel channel, std::uint64_t round) {
  Sounding& sound = sounding(channel);
  if (sound.round != round) return;
  sound.playing = false;
  if (channel == Channel::Alert) alertStall_.stop();
}

void QtAlertSounds::stalled(std::uint64_t round) {
  if (!alert_.playing || alert_.round != round) return;
  LOG_INFO("the alert sound did not end within its length: stopped");
  alert_.playing = false;
  ++alert_.round;
  queue_->async([players = players_] { players->abandon(Channel::Alert); });
}

bool QtAlertSounds::isPlaying(const std::string& name) const {
  const Sounding& sound = sounding(channelFor(name));
  return sound.name == name && sound.playing;
}

void QtAlertSounds::vibrate() { QApplication::beep(); }

}  // namespace app
