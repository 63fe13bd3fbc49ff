#pragma once
#include <QObject>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

#include "platform/AudioRecorder.h"
#include "platform/ClipPlayer.h"

namespace app {

class ClientRoot;

// A hidden run's last exercise of the program's media before it quits, so
// the threads check at exit sees every kind of media thread come and go: a
// voice clip recorded for a second from the microphone the platform gives
// (the test tone under KVX_CALL_TEST_SOURCES) and played back to its end
// through the media's clip player (its thread included), then a picture
// decoded on the worker pool. `done` runs once, on the main
// thread, with whether all of it worked and a line saying what was done.
class VoiceClipAndPicture : public QObject,
                            private platform::AudioRecorderDelegate,
                            private platform::ClipPlayerDelegate {
  Q_OBJECT
 public:
  using Done = std::function<void(bool ok, const std::string& line)>;
  static constexpr int kRecordMs = 1000;

  VoiceClipAndPicture(ClientRoot& root, Done done);
  ~VoiceClipAndPicture() override;
  void start();

 private:
  void audioRecorderDidFinishRecording(platform::AudioRecorder& recorder, bool successfully) override;
  void audioRecorderEncodeErrorDidOccur(platform::AudioRecorder& recorder, const platform::MediaError& error) override;
  void clipDidFinish() override;
  void clipDidFail(platform::ClipFailure failure, const platform::MediaError& error) override;
  void decodePicture();
  void end(bool ok, const std::string& line);

  ClientRoot& root_;
  Done done_;
  QTemporaryDir folder_;
  QTimer recording_;
  std::unique_ptr<platform::AudioRecorder> recorder_;
  std::unique_ptr<platform::ClipPlayer> player_;
  std::string clipLine_;
  std::shared_ptr<char> alive_ = std::make_shared<char>();
};

}  // namespace app
