#include "app/QtAlertSounds.h"

#include <QApplication>
#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QUrl>

#include "app/ResourceFolder.h"

namespace app {

struct QtAlertSounds::Player {
  Player() { player.setAudioOutput(&output); }
  ~Player() { player.stop(); }
  QAudioOutput output;
  QMediaPlayer player;
  std::string playing;  // the resource it was last given
};

QtAlertSounds::QtAlertSounds(QString folder)
    : folder_(folder.isEmpty() ? resourceFolder() + "/sounds" : std::move(folder)) {}

QtAlertSounds::~QtAlertSounds() = default;

QtAlertSounds::Channel QtAlertSounds::channelFor(const std::string& name) {
  return name == data::MultimediaManager::kCallingSound ? Channel::Ring : Channel::Alert;
}

QString QtAlertSounds::resourcePath(const std::string& name, const std::string& type) const {
  // Resource names are the program's own; nothing from outside names a file here.
  const QString path = folder_ + "/" + QString::fromStdString(name) + "." + QString::fromStdString(type);
  return QFileInfo(path).isFile() ? path : QString();
}

QtAlertSounds::Player& QtAlertSounds::player(Channel channel) {
  std::unique_ptr<Player>& slot = channel == Channel::Ring ? ring_ : alert_;
  if (!slot) slot = std::make_unique<Player>();
  return *slot;
}

bool QtAlertSounds::play(const std::string& name, const std::string& type, int numberOfLoops) {
  const QString path = resourcePath(name, type);
  if (path.isEmpty()) return false;
  Player& channel = player(channelFor(name));
  QMediaPlayer& p = channel.player;
  p.stop();
  channel.playing = name;
  p.setSource(QUrl::fromLocalFile(path));
  p.setLoops(numberOfLoops + 1);
  p.play();
  return true;
}

void QtAlertSounds::stop(const std::string& name) {
  const std::unique_ptr<Player>& slot = channelFor(name) == Channel::Ring ? ring_ : alert_;
  if (slot && slot->playing == name) slot->player.stop();
}

bool QtAlertSounds::isPlaying(const std::string& name) const {
  const std::unique_ptr<Player>& slot = channelFor(name) == Channel::Ring ? ring_ : alert_;
  return slot && slot->playing == name && slot->player.playbackState() == QMediaPlayer::PlayingState;
}

void QtAlertSounds::vibrate() { QApplication::beep(); }

}  // namespace app
