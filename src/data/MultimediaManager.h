#pragma once
#include <any>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "data/AlertSounds.h"
#include "data/ImageDecoder.h"
#include "data/LruCache.h"
#include "data/PictureTools.h"
#include "data/PlayerDelegate.h"
#include "data/RecoderDelegate.h"
#include "platform/LargeDecodeQueue.h"
#include "platform/MediaBackend.h"
#include "platform/Queues.h"
#include "platform/Timer.h"

namespace data {

class ArchiveManager;
class MyUserManager;

// A size in points.
struct ThumbSize {
  double width = 0;
  double height = 0;
  bool operator==(const ThumbSize&) const = default;
};

// The client's sound and picture helper: records voice clips into the
// account's file folder and plays them (one at a time, through the earpiece
// or the speaker by the user's setting and the proximity sensor), plays the
// new-message sound, vibrates and rings by the user's settings, makes and
// caches thumbnails of pictures, redraws pictures upright and tells the
// length of sound files. Main thread only.
class MultimediaManager : private platform::AudioRecorderDelegate, private platform::ClipPlayerDelegate {
 public:
  static constexpr const char* kNewMessageSound = "NewMsg";
  static constexpr const char* kCallingSound = "calling";
  static constexpr const char* kSoundType = "mp3";
  static constexpr int kCallingLoops = 5;
  // The recording stops itself once this many whole seconds are recorded.
  static constexpr int kLongestRecordSeconds = 60;
  // Clips shorter than this are dropped; longer than kLongRecordSeconds are
  // reported as long.
  static constexpr float kShortestRecordSeconds = 1.0f;
  static constexpr float kLongRecordSeconds = 59.0f;
  static constexpr platform::Duration kMeterInterval{100};
  // The meter's floor in dB.
  static constexpr float kMeterFloor = -40.0f;
  static constexpr double kThumbSide = 150;
  static constexpr ThumbSize kDefaultThumbSize{68, 50};
  // The thumbnails kept in memory (their pixels), and how many thumbnail
  // sizes and clip lengths are remembered.
  static constexpr std::size_t kThumbCacheBytes = 32u << 20;
  static constexpr std::size_t kRememberedSizes = 10000;

  struct Services {
    platform::RunLoop& loop;
    platform::MediaBackend& media;
    MyUserManager& myUser;
    ArchiveManager& archive;
    AlertSounds& sounds;
    const ImageDecoder& decoder;
    const PictureTools& pictures;
    // A plain alert (title, message, button); none in tests that do not look.
    std::function<void(const std::string&, const std::string&, const std::string&)> showAlert;
    // Where media files are probed, off the main thread; without it no
    // length of a received clip is ever known.
    platform::GlobalPool* pool = nullptr;
    // Where a thumbnail too large to decode beside others waits its turn;
    // without it, it is decoded on the pool like the others.
    platform::LargeDecodeQueue* largeDecodes = nullptr;
  };

  explicit MultimediaManager(Services services);
  // The one the composition root made.
  static MultimediaManager& sharedManager();
  ~MultimediaManager() override;
  MultimediaManager(const MultimediaManager&) = delete;
  MultimediaManager& operator=(const MultimediaManager&) = delete;

  // Sounds and vibration.
  // "NewMsg" when `beepOnNewMsg` is on.
  void messageNotifyBySound();
  // A vibration when `vibrateOnNewMsg` is on.
  void messageNotifyByVibrate();
  // "calling" with five loops; nothing when the resource is missing.
  void videoCallingPlay();
  void videoCallingStop();

  // Voice recording. The delegate is not owned; it unsets itself before it goes.
  void setRecoderDelegate(RecoderDelegate* delegate) { recoderDelegate_ = delegate; }
  RecoderDelegate* recoderDelegate() const { return recoderDelegate_; }
  // Starts a clip "<UUID>_<yyMMddHHmmss>.m4a" in the account's file folder;
  // nothing while one is recorded. A start that fails tells `recordFail`.
  void startRecord();
  // Ends the recording: with `send` the clip is delivered (unless shorter
  // than a second), without it the clip is deleted.
  void stopRecordNeedSend(bool send);
  bool isAudioRecorderWorking() const;
  bool isRecordAvailable() const;

  // Voice playback. The delegate is not owned.
  void setPlayerDelegate(PlayerDelegate* delegate) { playerDelegate_ = delegate; }
  PlayerDelegate* playerDelegate() const { return playerDelegate_; }
  // The object the playback callbacks carry; they are made only when it
  // holds a std::shared_ptr<Message>.
  void setCustomObject(std::any object) { customObject_ = std::move(object); }
  const std::any& customObject() const { return customObject_; }
  // Asks for a clip to be played, stopping the one asked for before; the
  // media's clip player readies and plays it off the main thread, and the
  // delegate hears of its start, end or failure later, with the custom
  // object set when it was asked for.
  void playRecordUrl(const std::filesystem::path& file);
  // Stops the clip asked for (playing or still being readied), without a callback.
  void playSoundStop();
  // Whether the clip asked for has started and not ended.
  bool isPlaying() const;
  // Whether the proximity sensor reports something near (while a clip plays).
  bool proximity() const { return proximity_; }

  // Pictures.
  // Keeps the picture scaled to 150 x 150 points as the thumbnail under `key`.
  void generateThumb(const ImageRef& image, const std::string& key);
  // The thumbnail of a picture in the file folder, never decoding on the
  // main thread: the cached one while its file stays as it was made from;
  // else nullptr, and the picture is decoded on the global pool at the
  // thumbnail's size (listeners hear the name once it is cached). Only the
  // picture's own file is read (no file another name leads to), and only
  // when whole: a file shorter than `wholeSize` is not the picture yet.
  // Without a pool no thumbnail is decoded.
  ImageRef getThumbWithFileID(const std::string& name, std::optional<std::uint64_t> wholeSize = std::nullopt);
  // Where a name's thumbnail stands: cached; being decoded (or about to be,
  // its file being there); its file is there but does not decode; or there
  // is no whole file (only then is there something to download).
  enum class ThumbState { Ready, Decoding, Undecodable, Absent };
  ThumbState thumbState(const std::string& name, std::optional<std::uint64_t> wholeSize = std::nullopt);
  // Told on the main thread, with the name, each time a thumbnail decoded
  // off the main thread is cached; until the returned token goes.
  using ThumbListener = std::function<void(const std::string& name)>;
  std::shared_ptr<void> listenForThumbnails(ThumbListener listener);
  // The thumbnail's size in points for the screen, upright; 68 x 50 without
  // one. Read from the files' headers unless the thumbnail is at hand; a
  // name whose files gave no size is not read again while they stay as
  // they were (none still there, or each with its size and time).
  ThumbSize getThumbSize(const std::string& name);
  // The picture redrawn upright; nullptr for nullptr.
  ImageRef fixOrientation(const ImageRef& image) const;

  // The length in seconds of a clip in the file folder as far as it is
  // known now, never waiting: a file not probed yet (or changed since) is
  // probed off the main thread, and meanwhile the answer is the length last
  // known for that name (0 when none). A probe's answer, a failure (0)
  // included, is remembered with the file's size and modification time, so
  // a file is probed once while it stays the same.
  // A file shorter than `wholeSize` is no clip yet: 0, nothing probed.
  double durationOfFile(const std::string& name, std::optional<std::uint64_t> wholeSize = std::nullopt);
  // Told on the main thread, with the file's name, each time a probe ends
  // with a new length; until the returned token goes.
  using DurationListener = std::function<void(const std::string& name)>;
  std::shared_ptr<void> listenForDurations(DurationListener listener);
  // The length of a sound file, read now (the recording just made).
  double durationOfURLFile(const std::filesystem::path& file);

 private:
  enum class Preparation { Ready, Busy, Failed };

  // AudioRecorderDelegate and ClipPlayerDelegate.
  void audioRecorderDidFinishRecording(platform::AudioRecorder& recorder, bool successfully) override;
  void audioRecorderEncodeErrorDidOccur(platform::AudioRecorder& recorder, const platform::MediaError& error) override;
  void clipDidStart() override;
  void clipDidFinish() override;
  void clipDidFail(platform::ClipFailure failure, const platform::MediaError& error) override;

  Preparation initRecorder();
  void recordTimerTriggered();
  void finalizeRecorder();
  void addSensorNotification();
  void removeSensorNotification();
  void sensorStateChange(bool near);
  void setAudioSessionWithEarphoneMode(bool earphone, bool proximity);
  // Proximity monitoring off, the sensor forgotten, the session back to the
  // user's route and inactive.
  void endPlaybackSession();
  bool earphoneMode() const;
  void alert(const std::string& title, const std::string& message, const std::string& button) const;
  void tellPlayer(void (PlayerDelegate::*callback)(const std::shared_ptr<Message>&));
  void tellRecoder(const std::function<void(RecoderDelegate&)>& call);
  std::optional<std::filesystem::path> fileInFolder(const std::string& name) const;
  std::optional<ThumbSize> thumbSizeFromHeaders(const std::string& name) const;
  ThumbSize sizeOnScreen(const PictureSize& thumb, double thumbScale) const;

  Services s_;
  RecoderDelegate* recoderDelegate_ = nullptr;
  PlayerDelegate* playerDelegate_ = nullptr;
  std::any customObject_;
  std::unique_ptr<platform::AudioRecorder> mAudioRecorder_;
  platform::Timer mRecordTimer_;
  // Made with the manager; nullptr when the media play no clips.
  std::unique_ptr<platform::ClipPlayer> clipPlayer_;
  enum class Clip { None, Readying, Playing };
  Clip clip_ = Clip::None;
  // The custom object of the clip asked for, which its callbacks carry.
  std::any clipObject_;
  bool isRecodeSend_ = false;
  bool proximity_ = false;

  // A file's size and modification time: it changed when they did.
  struct FileStamp {
    std::uint64_t size = 0;
    std::filesystem::file_time_type modified;
    bool operator==(const FileStamp&) const = default;
  };
  // A thumbnail with the stamp its picture file had when it was decoded
  // (none for one handed in by `generateThumb`): it stands for that file
  // only while the file stays so.
  struct Thumb {
    ImageRef image;
    std::optional<FileStamp> source;
  };
  LruCache<std::string, Thumb> thumbs_;
  // The cached thumbnail of the name, unless its file changed or went
  // since (then it is forgotten, its size too), or is short of `wholeSize`.
  ImageRef currentThumb(const std::string& name, std::optional<std::uint64_t> wholeSize);
  LruCache<std::string, ThumbSize> thumbSizes_;
  struct KnownDuration {
    std::int64_t size = 0;
    std::filesystem::file_time_type modified;
    double seconds = 0;
  };
  LruCache<std::string, KnownDuration> durations_;
  // Picture files that did not decode, by path, with the size and time they
  // had then: they are not decoded again while those stay the same.
  LruCache<std::string, FileStamp> undecodable_;
  // The names whose picture gave no size, with the stamp it had then (none
  // when absent).
  using NoSize = std::optional<FileStamp>;
  LruCache<std::string, NoSize> noSizes_;
  NoSize stampsOfThumbFiles(const std::string& name) const;
  // The name's picture file with its stamp when a thumbnail may be decoded
  // from it: a regular file, whole by `wholeSize`, not known to fail as it
  // is. `anyFile` tells whether a whole file is there at all.
  std::optional<std::pair<std::filesystem::path, FileStamp>> thumbSource(const std::string& name,
                                                                          std::optional<std::uint64_t> wholeSize,
                                                                          bool* anyFile);
  // Thumbnails being decoded now, by name.
  std::set<std::string> decodingThumbs_;
  std::vector<std::weak_ptr<ThumbListener>> thumbListeners_;
  // Files being probed now, by path.
  std::set<std::string> probing_;
  std::vector<std::weak_ptr<DurationListener>> durationListeners_;
  std::shared_ptr<char> alive_ = std::make_shared<char>();
};

}  // namespace data
