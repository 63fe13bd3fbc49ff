#include "platform/QueuedClipPlayer.h"

namespace platform {

// The clip's player, on the clips' thread only.
class QueuedClipPlayer::Clips : private AudioPlayerDelegate {
 public:
  using Tell = std::function<void(std::uint64_t clip, Event, ClipFailure, const MediaError&)>;
  Clips(MakePlayer make, std::shared_ptr<std::atomic<std::uint64_t>> wanted, Tell tell)
      : make_(std::move(make)), wanted_(std::move(wanted)), tell_(std::move(tell)) {}

  void start(SerialQueue& queue, const std::filesystem::path& file, std::uint64_t clip) {
    // A later clip, or a stop, came before this one's turn.
    if (!isWanted(clip)) return;
    player_.reset();
    clip_ = clip;
    MediaError error;
    player_ = make_(file, queue, [wanted = wanted_, clip] { return wanted->load() != clip; }, error);
    if (!player_) return tell_(clip, Event::Failed, ClipFailure::NotMade, error);
    player_->setDelegate(this);
    const auto failure = startClip(*player_);
    if (!isWanted(clip)) {
      // Given up while it was readied: nobody waits to hear of it.
      player_.reset();
      return;
    }
    if (failure) {
      player_.reset();
      return tell_(clip, Event::Failed, failure->failure, failure->error);
    }
    tell_(clip, Event::Started, ClipFailure::NotMade, {});
  }

  // The speaker is let go at once.
  void stop() { player_.reset(); }

 private:
  bool isWanted(std::uint64_t clip) const { return wanted_->load() == clip; }

  void audioPlayerDidFinishPlaying(AudioPlayer&, bool) override {
    player_.reset();
    tell_(clip_, Event::Finished, ClipFailure::NotMade, {});
  }

  void audioPlayerDecodeErrorDidOccur(AudioPlayer&, const MediaError& error) override {
    player_.reset();
    tell_(clip_, Event::Failed, ClipFailure::BrokeOff, error);
  }

  MakePlayer make_;
  std::shared_ptr<std::atomic<std::uint64_t>> wanted_;
  Tell tell_;
  std::unique_ptr<AudioPlayer> player_;
  std::uint64_t clip_ = 0;
};

QueuedClipPlayer::QueuedClipPlayer(RunLoop& loop, MakePlayer makePlayer, MakeQueue makeQueue)
    : loop_(loop), makePlayer_(std::move(makePlayer)), makeQueue_(std::move(makeQueue)) {}

QueuedClipPlayer::~QueuedClipPlayer() {
  wanted_->store(0);
  if (!queue_) return;
  queue_->async([clips = clips_] { clips->stop(); });
  // Runs what was queued (each older clip gives up at once), then the thread ends.
  queue_.reset();
}

void QueuedClipPlayer::play(const std::filesystem::path& file) {
  if (!queue_) {
    queue_ = makeQueue_();
    clips_ = std::make_shared<Clips>(
        makePlayer_, wanted_,
        [&loop = loop_, this, alive = std::weak_ptr<bool>(alive_)](std::uint64_t clip, Event event,
                                                                   ClipFailure failure, const MediaError& error) {
          loop.post([this, alive, clip, event, failure, error] {
            if (!alive.expired()) heard(clip, event, failure, error);
          });
        });
  }
  const std::uint64_t clip = ++asked_;
  wanted_->store(clip);
  queue_->async([clips = clips_, queue = queue_.get(), file, clip] { clips->start(*queue, file, clip); });
}

void QueuedClipPlayer::stop() {
  wanted_->store(0);
  if (queue_) queue_->async([clips = clips_] { clips->stop(); });
}

void QueuedClipPlayer::heard(std::uint64_t clip, Event event, ClipFailure failure, const MediaError& error) {
  // Only the clip asked for last, and not stopped since, is told of.
  if (clip != wanted_->load() || !delegate_) return;
  switch (event) {
    case Event::Started:
      delegate_->clipDidStart();
      break;
    case Event::Finished:
      delegate_->clipDidFinish();
      break;
    case Event::Failed:
      delegate_->clipDidFail(failure, error);
      break;
  }
}

}  // namespace platform
