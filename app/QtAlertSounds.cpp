#include "app/QtAlertSounds.h"

#include <QApplication>
#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QUrl>

namespace app {

QtAlertSounds::QtAlertSounds() = default;

QtAlertSounds::~QtAlertSounds() {
  if (player_) player_->stop();
}

bool QtAlertSounds::play(const std::string& name, const std::string& type, int numberOfLoops) {
  const QString path = QCoreApplication::applicationDirPath() + "/sounds/" + QString::fromStdString(name) + "." +
                       QString::fromStdString(type);
  if (!QFileInfo(path).isFile()) return false;
  // Made on first use: a desktop without sound output costs nothing until then.
  if (!player_) {
    output_ = std::make_unique<QAudioOutput>();
    player_ = std::make_unique<QMediaPlayer>();
    player_->setAudioOutput(output_.get());
  }
  player_->stop();
  player_->setSource(QUrl::fromLocalFile(path));
  player_->setLoops(numberOfLoops + 1);
  player_->play();
  return true;
}

void QtAlertSounds::vibrate() { QApplication::beep(); }

}  // namespace app
