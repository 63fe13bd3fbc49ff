/*
 * Measures one step's cost on the test's thread, where the simulated world runs main, off-main and
 * fake-server work alike. OffMainWork and ServerWork scopes tally their processor time per thread
 * and keep their work counts apart. The metered queues wrap each queued task in an OffMainWork
 * scope. A decode-begin observer sorts decodes by place and size into counters. start snapshots
 * every total and resets the rest, and stop subtracts the snapshots to give a StepCost.
 */
#include "hostile/StepMeter.h"

#include <time.h>

#include <atomic>
#include <cstdint>
#include <fstream>
#include <string>

#include "ui/ReceivedPictures.h"

#if defined(__SANITIZE_ADDRESS__)
// Heap hooks exist only under AddressSanitizer, found through GCC's macro or Clang's
// __has_feature.
#define KVX_HOSTILE_HEAP_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KVX_HOSTILE_HEAP_HOOKS 1
#endif
#endif

#ifdef KVX_HOSTILE_HEAP_HOOKS
// The sanitizer's allocator calls these on every allocation and release
// (GCC ships no header for them).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                                         void (*free_hook)(const volatile void*));
extern "C" std::size_t __sanitizer_get_allocated_size(const volatile void* p);
#endif

namespace hostile {

namespace {

double threadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Processor time of the test's thread spent inside scopes of one kind;
// nested scopes count once.
struct Tally {
  int depth = 0;
  double began = 0;
  double total = 0;
  // Only the outermost enter and leave read the clock: scopes entered at 1.0 s and 1.2 s and left
  // at 1.4 s and 1.5 s add 0.5 s.
  void enter() {
    if (depth++ == 0) began = threadSeconds();
  }
  void leave() {
    if (--depth == 0) total += threadSeconds() - began;
  }
};
thread_local Tally offMain;
thread_local Tally servers;
thread_local platform::WorkCounts offMainCounts;
thread_local platform::WorkCounts serverCounts;
// Inside a decode of the large-decode queue (which is off-main work too).
thread_local int largeQueueDepth = 0;

constexpr double kMB = 1024.0 * 1024.0;

std::atomic<int> largeMainDecodes{0};
std::atomic<int> mainDecodes{0};
std::atomic<int> allDecodes{0};
std::atomic<int> largePoolDecodes{0};

#ifdef KVX_HOSTILE_HEAP_HOOKS
// Bytes allocated less bytes released since the step began, and its peak.
std::atomic<std::int64_t> heapAdded{0};
std::atomic<std::int64_t> heapPeak{0};

void onAllocated(const volatile void*, std::size_t size) {
  // fetch_add returns the old total, so size is added again: 100 bytes in use plus 50 gives 150.
  // The loop raises the peak unless another thread already raised it past now.
  const std::int64_t now = heapAdded.fetch_add(static_cast<std::int64_t>(size)) + static_cast<std::int64_t>(size);
  std::int64_t peak = heapPeak.load();
  while (now > peak && !heapPeak.compare_exchange_weak(peak, now)) {
  }
}
void onReleased(const volatile void* p) {
  // The hook gets only the pointer, so the size is asked of the allocator.
  heapAdded.fetch_sub(static_cast<std::int64_t>(__sanitizer_get_allocated_size(p)));
}

double memoryAtStart() {
  // The static installs the hooks once per process, and each start zeroes the count, so the peak
  // is bytes added since the step began.
  static const bool installed = __sanitizer_install_malloc_and_free_hooks(onAllocated, onReleased) != 0;
  (void)installed;
  heapAdded = 0;
  heapPeak = 0;
  return 0;
}
double memoryAddedAtPeak(double) { return static_cast<double>(heapPeak.load()) / kMB; }
#else
// A field of /proc/self/status in kB ("VmRSS", "VmHWM").
double statusKilobytes(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field + ":", 0) == 0) return std::stod(line.substr(field.size() + 1));
  return 0;
}
double memoryAtStart() {
  // "5" resets the high-water mark of the resident set to what is resident now.
  std::ofstream("/proc/self/clear_refs") << "5";
  return statusKilobytes("VmRSS");
}
double memoryAddedAtPeak(double startKilobytes) {
  // Start 200000 kB and peak 251200 kB give 50 MiB; a difference of zero or less gives 0.
  const double added = statusKilobytes("VmHWM") - startKilobytes;
  return added > 0 ? added / 1024.0 : 0;
}
#endif

}  // namespace

OffMainWork::OffMainWork() : counted_(offMainCounts) { offMain.enter(); }
OffMainWork::~OffMainWork() { offMain.leave(); }
double OffMainWork::seconds() { return offMain.total; }
// Lets the decode observer tell pool decodes from main-thread ones on this thread.
bool OffMainWork::inside() { return offMain.depth > 0; }
platform::WorkCounts OffMainWork::counts() { return offMainCounts; }

ServerWork::ServerWork() : counted_(serverCounts) { servers.enter(); }
ServerWork::~ServerWork() { servers.leave(); }
double ServerWork::seconds() { return servers.total; }

void MeteredPool::run(std::function<void()> work, std::function<void()> completion) {
  // Only the work is wrapped: the completion passes through, so it counts as the main thread's.
  inner_.run(
      [work = std::move(work)] {
        OffMainWork scope;
        if (work) work();
      },
      std::move(completion));
}

void MeteredLargeDecodeQueue::run(Asker asker, std::function<void()> work, std::function<void()> completion) {
  inner_.run(
      asker,
      [work = std::move(work)] {
        OffMainWork scope;
        // Marks decodes inside this queue so the observer does not count them as large pool
        // decodes.
        ++largeQueueDepth;
        if (work) work();
        --largeQueueDepth;
      },
      std::move(completion));
}

void MeteredSerialQueue::async(std::function<void()> task) {
  inner_->async([task = std::move(task)] {
    OffMainWork scope;
    task();
  });
}

StepMeter::StepMeter() {
  namespace pictures = ui::receivedpictures;
  // Counted as each decode begins: a decode that gives no picture has
  // still read its file through the decoder.
  pictures::setDecodeBeginObserver([](const pictures::Decoded& decoded) {
    // A negative heldBytes, an unknown size, counts as large, as does one above the limit shifted
    // into bytes.
    const bool large = decoded.heldBytes < 0 || decoded.heldBytes > qint64(pictures::kConcurrentDecodeMegabytes) << 20;
    ++allDecodes;
    // Off-main decodes count only toward largePoolDecodes, and only when large and outside the
    // large-decode queue; the rest count as main-thread decodes.
    if (OffMainWork::inside()) {
      if (large && largeQueueDepth == 0) ++largePoolDecodes;
      return;
    }
    ++mainDecodes;
    if (large) ++largeMainDecodes;
  });
}

StepMeter::~StepMeter() { ui::receivedpictures::setDecodeBeginObserver({}); }

void StepMeter::start() {
  largeMainDecodes = 0;
  mainDecodes = 0;
  allDecodes = 0;
  largePoolDecodes = 0;
  memoryStart_ = memoryAtStart();
  offMainStart_ = OffMainWork::seconds();
  serverStart_ = ServerWork::seconds();
  offMainCounts_ = OffMainWork::counts();
  mainCounts_ = platform::workDone();
  // Read last, so the snapshots and memory reset above fall outside the step's time.
  mainStart_ = threadSeconds();
}

StepCost StepMeter::stop() {
  StepCost cost;
  const double spent = threadSeconds() - mainStart_;
  cost.main = platform::workDone() - mainCounts_;
  cost.offMain = OffMainWork::counts() - offMainCounts_;
  const double offMain = OffMainWork::seconds() - offMainStart_;
  const double server = ServerWork::seconds() - serverStart_;
  // Off-main and server scopes run on this same thread, so their time is inside spent: 0.9 s
  // spent, 0.3 s off-main and 0.2 s server give mainMs 400.
  cost.mainMs = (spent - offMain - server) * 1000;
  cost.offMainMs = offMain * 1000;
  cost.addedMB = memoryAddedAtPeak(memoryStart_);
  cost.largeMainThreadDecodes = largeMainDecodes.load();
  cost.mainThreadDecodes = mainDecodes.load();
  cost.decodes = allDecodes.load();
  cost.largePoolDecodes = largePoolDecodes.load();
  return cost;
}

const char* memoryMeasureName() {
#ifdef KVX_HOSTILE_HEAP_HOOKS
  return "heap bytes in use, peak over the step (the sanitizer allocator's count)";
#else
  return "resident set, peak over the step (VmHWM after a reset through /proc/self/clear_refs)";
#endif
}

}  // namespace hostile
