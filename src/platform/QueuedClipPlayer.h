#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/ClipPlayer.h"
#include "platform/Queues.h"
#include "platform/RunLoop.h"

namespace platform {

// A clip player whose players live on a thread of their own (a serial
// queue made at the first clip): each clip's player is made, readied and
// played there, and hears its end there; the main thread only hands over
// requests and hears back through its run loop. A clip asked for while an
// older one is still being readied makes the older one give up (its
// player is asked, through `abandoned`, to stop waiting), so the last one
// tapped plays as soon as that one lets go.
class QueuedClipPlayer : public ClipPlayer {
 public:
  // Makes a player of `file` bound to `queue` (made, used and destroyed
  // there only, its delegate told there); `abandoned` turns true once the
  // clip is no longer wanted. nullptr, with `error` filled, when none can be made.
  using MakePlayer = std::function<std::unique_ptr<AudioPlayer>(
      const std::filesystem::path& file, SerialQueue& queue, std::function<bool()> abandoned, MediaError& error)>;
  using MakeQueue = std::function<std::unique_ptr<SerialQueue>()>;

  QueuedClipPlayer(RunLoop& loop, MakePlayer makePlayer, MakeQueue makeQueue);
  // Stops the clip and waits for the thread to let its player go and end.
  ~QueuedClipPlayer() override;
  QueuedClipPlayer(const QueuedClipPlayer&) = delete;
  QueuedClipPlayer& operator=(const QueuedClipPlayer&) = delete;

  void setDelegate(ClipPlayerDelegate* delegate) override { delegate_ = delegate; }
  void play(const std::filesystem::path& file) override;
  void stop() override;

 private:
  class Clips;
  enum class Event { Started, Finished, Failed };
  // The thread told of the clip numbered `clip`.
  void heard(std::uint64_t clip, Event event, ClipFailure failure, const MediaError& error);

  RunLoop& loop_;
  MakePlayer makePlayer_;
  MakeQueue makeQueue_;
  ClipPlayerDelegate* delegate_ = nullptr;
  // The number of the clip asked for last (0: none wanted, after a stop);
  // the thread reads it to drop the clips asked for before.
  std::shared_ptr<std::atomic<std::uint64_t>> wanted_ = std::make_shared<std::atomic<std::uint64_t>>(0);
  // The clips asked for so far.
  std::uint64_t asked_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::shared_ptr<Clips> clips_;
  std::unique_ptr<SerialQueue> queue_;
};

}  // namespace platform
