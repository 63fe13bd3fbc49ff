#pragma once
#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>
#include <string>

namespace platform::gst {
class GstPeerConnectionFactory;
}
namespace screens {
class VideoCallView;
}  // namespace screens

namespace app {

class ClientRoot;
class VoiceClipAndPicture;
class DesktopWindow;

// A hidden mode of the program for the end-to-end check of a video call
// between two clients, turned on by KORVEXIM_CALL="call|<peer account>" or
// "answer|<peer account>". Once online, each opens the peer's chat. The
// calling side taps the board's video call; the answering side waits for
// the incoming-call screen (saved as call_ringing.png) and taps accept. Once
// the far end's picture shows, the window is saved in KORVEXIM_CALL_SHOTS as
// call_caller.png or call_answerer.png, and the mean colours of the far and
// the own picture are printed ("call: far picture RRGGBB", "call: own
// picture RRGGBB"). The calling side hangs up once the other side has seen
// and heard it in this round (a mark in the folder) and the call has run
// KORVEXIM_CALL_SECONDS (default 0) since its own; both then print how long they talked and the processor
// time the program took meanwhile ("call: talked N ms, processor M ms"),
// wait to be back in the chat with no capture element playing and with as
// many UDP sockets and media threads as before the first call, and quit:
// status 0, or 1 when a step hung (kStepHangMs). With
// KORVEXIM_CALL_ROUNDS=N (default 1) the sides place and answer N calls in a
// row. Each step prints a "call:" line; the far sound's loud buffers are
// printed too ("call: far sound N loud buffers"), and on the calling side
// the time from the tap to the first far picture ("call: set-up to the
// first far picture N ms"). The calling side's last
// call of several switches to audio first and checks that the camera and
// the video encoder stopped while the far sound goes on. After the last
// round each side records and plays a voice clip and decodes a picture
// (VoiceClipAndPicture) before it quits, so every kind of media thread has
// come and gone by the program's end.
class CallRun : public QObject {
  Q_OBJECT
 public:
  CallRun(DesktopWindow& window, ClientRoot& root, platform::gst::GstPeerConnectionFactory& media, bool calling,
          std::string peer, QString shots, int holdSeconds = 0, int rounds = 1);
  ~CallRun() override;
  // Null unless KORVEXIM_CALL is set.
  static std::unique_ptr<CallRun> fromEnvironment(DesktopWindow& window, ClientRoot& root,
                                                  platform::gst::GstPeerConnectionFactory& media);

  // The mean colour of a picture as 0xRRGGBB.
  static unsigned meanColour(const QImage& picture);
  // The file the answering side leaves once a round's call is released.
  static QString releasedMark(int round);
  // The file the answering side leaves once it saw and heard the far end in a round.
  static QString seenMark(int round);

 private:
  enum class Step { Open, Start, Accept, Talk, HangUp, Ended, Media };
  void poll();
  bool open();
  bool start();
  bool accept();
  bool talk();
  bool hangUp();
  bool ended();
  // The call view the window shows now, whichever side placed the call.
  QWidget* shownCallView() const;
  screens::VideoCallView* shownVideoView() const;
  std::string state() const;
  bool save(const QString& name);
  void finish(int status, const std::string& line);

  DesktopWindow& window_;
  ClientRoot& root_;
  platform::gst::GstPeerConnectionFactory& media_;
  bool calling_;
  std::string peer_;
  QString shots_;
  Step step_ = Step::Open;
  QTimer poll_;
  QElapsedTimer waited_;
  QElapsedTimer steady_;  // since when the far picture shows
  int holdMs_;
  QElapsedTimer talking_;  // since the far picture was saved
  long long processorAtTalk_ = 0;
  bool talkReported_ = false;
  int rounds_ = 1;
  int round_ = 1;
  int baselineUdp_ = -1, baselineThreads_ = -1;
  bool switched_ = false;
  QElapsedTimer switchedAt_;
  QElapsedTimer placed_;  // since the call item was tapped, until the far picture shows
  long loudAtSwitch_ = 0;
  std::unique_ptr<VoiceClipAndPicture> lastMedia_;
};

}  // namespace app
