#pragma once
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <string>

namespace app {

class ClientRoot;
class DesktopWindow;

// A hidden mode of the program for the end-to-end check of short videos
// between two clients, turned on by KORVEXIM_SHORT_VIDEO="send|<peer>|<seconds>"
// or "receive|<peer>". Once online, the sending side opens the peer's chat,
// opens the board and taps its short-video item, films for the seconds given
// once the camera shows (the filming screen saved as short_video_filming.png),
// taps the screen's button and waits until the clip's message is confirmed
// ("video: sent <name> <size>", "video: file <path>"). The receiving side
// waits for a file message from the peer, opens the peer's chat from the
// conversation list (saved as short_video_received.png), taps the file row,
// downloads the file on the attachment screen it opens and waits for the
// whole file ("video: downloaded <path>", short_video_downloaded.png).
// Pictures go to KORVEXIM_SHORT_VIDEO_SHOTS when set. The program then quits:
// status 0, or 1 when a step hung (kStepHangMs). Each step
// prints a "video:" line.
class ShortVideoRun : public QObject {
  Q_OBJECT
 public:
  ShortVideoRun(DesktopWindow& window, ClientRoot& root, bool sending, std::string peer, int seconds, QString shots);
  // Null unless KORVEXIM_SHORT_VIDEO is set.
  static std::unique_ptr<ShortVideoRun> fromEnvironment(DesktopWindow& window, ClientRoot& root);

 private:
  enum class Step { Open, Film, Stop, Sent, Received, Download, Downloaded };
  void poll();
  bool open();
  bool film();
  bool stop();
  bool sent();
  bool received();
  bool download();
  bool downloaded();
  bool save(const QString& name);
  void finish(int status, const std::string& line);

  DesktopWindow& window_;
  ClientRoot& root_;
  std::string peer_;
  int filmMs_;
  QString shots_;
  Step step_;
  std::string clip_;
  std::int64_t expectedSize_ = 0;
  QElapsedTimer filming_;
  QTimer poll_;
  QElapsedTimer waited_;
};

}  // namespace app
