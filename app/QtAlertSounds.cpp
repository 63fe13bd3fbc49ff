#include "app/QtAlertSounds.h"

#include <QApplication>
#include <QFileInfo>

#include "app/ResourceFolder.h"
#include "platform/Logger.h"

namespace app {

QtAlertSounds::QtAlertSounds(platform::MediaBackend& media, QString folder)
    : media_(media), folder_(folder.isEmpty() ? resourceFolder() + "/sounds" : std::move(folder)) {}

QtAlertSounds::~QtAlertSounds() = default;

QtAlertSounds::Channel QtAlertSounds::channelFor(const std::string& name) {
  return name == data::MultimediaManager::kCallingSound ? Channel::Ring : Channel::Alert;
}

QString QtAlertSounds::resourcePath(const std::string& name, const std::string& type) const {
  // Resource names are the program's own; nothing from outside names a file here.
  const QString path = folder_ + "/" + QString::fromStdString(name) + "." + QString::fromStdString(type);
  return QFileInfo(path).isFile() ? path : QString();
}

bool QtAlertSounds::play(const std::string& name, const std::string& type, int numberOfLoops) {
  const QString path = resourcePath(name, type);
  if (path.isEmpty()) return false;
  Slot& channel = slot(channelFor(name));
  channel.player.reset();
  channel.playing = name;
  channel.file = path.toStdString();
  channel.roundsLeft = numberOfLoops;
  return startRound(channel);
}

bool QtAlertSounds::startRound(Slot& channel) {
  platform::MediaError error;
  channel.player = media_.makeAudioPlayer(channel.file, error);
  if (channel.player) {
    channel.player->setDelegate(this);
    if (channel.player->play()) return true;
    if (auto failure = channel.player->error()) error = *failure;
  }
  LOG_INFO("the alert sound does not play: " << error.description);
  channel.player.reset();
  return false;
}

QtAlertSounds::Slot* QtAlertSounds::slotOf(const platform::AudioPlayer& player) {
  if (alert_.player.get() == &player) return &alert_;
  if (ring_.player.get() == &player) return &ring_;
  return nullptr;
}

void QtAlertSounds::audioPlayerDidFinishPlaying(platform::AudioPlayer& player, bool) {
  Slot* channel = slotOf(player);
  if (!channel) return;
  if (channel->roundsLeft == 0) {
    channel->player.reset();
    return;
  }
  if (channel->roundsLeft > 0) --channel->roundsLeft;
  startRound(*channel);
}

void QtAlertSounds::audioPlayerDecodeErrorDidOccur(platform::AudioPlayer& player, const platform::MediaError& error) {
  Slot* channel = slotOf(player);
  if (!channel) return;
  LOG_INFO("the alert sound stopped: " << error.description);
  channel->player.reset();
}

void QtAlertSounds::stop(const std::string& name) {
  Slot& channel = slot(channelFor(name));
  if (channel.playing == name) channel.player.reset();
}

bool QtAlertSounds::isPlaying(const std::string& name) const {
  const Slot& channel = slot(channelFor(name));
  return channel.playing == name && channel.player && channel.player->isPlaying();
}

void QtAlertSounds::vibrate() { QApplication::beep(); }

}  // namespace app
