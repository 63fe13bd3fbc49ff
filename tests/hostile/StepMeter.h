#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "platform/LargeDecodeQueue.h"
#include "platform/Queues.h"
#include "platform/WorkTally.h"

namespace hostile {

// What one step of the program cost.
struct StepCost {
  // The work the main thread did (see platform::WorkCounts): the test's
  // thread's counts over the step, less the work that runs off the main
  // thread in the program (the pool's work, the large-decode queue's, a
  // serial queue's queued tasks) and the fake messaging server's work, which
  // the simulated world runs on the same thread.
  platform::WorkCounts main;
  // The off-main work's counts over the step (the pool's reads and decodes,
  // the store's writes): what the program's threads beside it did.
  platform::WorkCounts offMain;
  // The same parts' times, for the benchmark: the test's thread's processor
  // time over the step, kept apart in the same way.
  double mainMs = 0;
  double offMainMs = 0;
  // Memory the step added at its peak over what was in use when it began:
  // the heap's bytes in use in a sanitizer build (the allocator's own
  // count, followed on every allocation), the resident set otherwise (its
  // high-water mark, reset as the step begins).
  double addedMB = 0;
  // Pictures decoded on the main thread that hold more than a decode may
  // hold beside others, or whose header did not tell what they hold. A
  // decode counts as it begins, whether or not it gives a picture.
  int largeMainThreadDecodes = 0;
  // Pictures decoded on the main thread, whatever their size.
  int mainThreadDecodes = 0;
  // Pictures decoded anywhere (the main thread, the pool, the large-decode queue).
  int decodes = 0;
  // Large or unsized pictures decoded on the pool rather than in the
  // large-decode queue: each keeps a pool thread from the person's taps,
  // previews and sends for as long as it takes.
  int largePoolDecodes = 0;
};

// Work the simulated world runs on the test's thread in the program's
// place off the main thread: its time and counts are kept apart while a
// scope lives.
class OffMainWork {
 public:
  OffMainWork();
  ~OffMainWork();
  OffMainWork(const OffMainWork&) = delete;
  OffMainWork& operator=(const OffMainWork&) = delete;
  // Processor seconds spent in such work so far.
  static double seconds();
  static bool inside();
  static platform::WorkCounts counts();

 private:
  platform::WorkTallyRedirect counted_;
};

// A fake server's own work on the test's thread (reading what the program
// wrote, writing its answers: an 8 MiB message is encoded there): a real
// server does it on its own machine, so it is no cost of the program's at
// all. The messaging server's is kept apart; the file server's (a few
// copies of the files it serves) is not.
class ServerWork {
 public:
  ServerWork();
  ~ServerWork();
  ServerWork(const ServerWork&) = delete;
  ServerWork& operator=(const ServerWork&) = delete;
  static double seconds();

 private:
  platform::WorkTallyRedirect counted_;
};

// A pool that runs its work as off-main work on the given pool.
class MeteredPool : public platform::GlobalPool {
 public:
  explicit MeteredPool(platform::GlobalPool& inner) : inner_(inner) {}
  void run(std::function<void()> work, std::function<void()> completion) override;

 private:
  platform::GlobalPool& inner_;
};

// A large-decode queue whose decodes are off-main work (the program runs
// them on a thread of the queue's own).
class MeteredLargeDecodeQueue : public platform::LargeDecodeQueue {
 public:
  explicit MeteredLargeDecodeQueue(platform::LargeDecodeQueue& inner) : inner_(inner) {}
  void run(Asker asker, std::function<void()> work, std::function<void()> completion) override;

 private:
  platform::LargeDecodeQueue& inner_;
};

// A serial queue whose queued tasks are off-main work; a `sync` call is the
// main thread's own time (it waits for the task).
class MeteredSerialQueue : public platform::SerialQueue {
 public:
  explicit MeteredSerialQueue(std::unique_ptr<platform::SerialQueue> inner) : inner_(std::move(inner)) {}
  void async(std::function<void()> task) override;
  void sync(const std::function<void()>& task) override { inner_->sync(task); }
  bool isCurrent() const override { return inner_->isCurrent(); }

 private:
  std::unique_ptr<platform::SerialQueue> inner_;
};

// Measures one step at a time, from `start` to `stop`.
class StepMeter {
 public:
  StepMeter();
  ~StepMeter();
  void start();
  StepCost stop();

 private:
  platform::WorkCounts mainCounts_;
  platform::WorkCounts offMainCounts_;
  double mainStart_ = 0;
  double offMainStart_ = 0;
  double serverStart_ = 0;
  double memoryStart_ = 0;
};

// How the memory figure is taken in this build, for a table's legend.
const char* memoryMeasureName();

}  // namespace hostile
