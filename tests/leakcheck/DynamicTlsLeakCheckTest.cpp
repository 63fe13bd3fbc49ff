// The leak check every sanitizer-built test executable runs at its exit
// finishes whatever the threads alive then hold, here a thread whose
// dynamic TLS block starts 16 bytes past a page: the runtime takes such a
// block for one with an old glibc's header and, while it follows
// `__tls_get_addr`, the check walks a range read from the allocator's chunk
// header, and its tracer crashes. A process with a call's media threads
// holds such a block now and then; this one holds it every run.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sanitizer/lsan_interface.h>

#include <condition_variable>
#include <cstdint>
#include <future>
#include <mutex>
#include <thread>

namespace {

constexpr std::uintptr_t kPage = 4096;
constexpr std::uintptr_t kOldHeaderOffset = 16;  // where the runtime guesses an old glibc's header
// Each thread's block is a fresh heap chunk; about one in a hundred lands there.
constexpr int kTries = 20000;

// Threads that each touch the module's value and, when their block starts
// at the guessed offset, wait there until released.
class BlockThreads {
 public:
  explicit BlockThreads(void** (*blockOf)()) : blockOf_(blockOf) {}
  ~BlockThreads() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      released_ = true;
    }
    wake_.notify_all();
    if (held_.joinable()) held_.join();
  }
  // Starts threads one after another until one's block lands on the
  // offset, or `tries` ran; true when one waits there.
  bool holdOneAtTheOffset(int tries) {
    for (int i = 0; i < tries && !held_.joinable(); ++i) {
      std::promise<std::uintptr_t> started;
      std::future<std::uintptr_t> block = started.get_future();
      std::thread thread([this, &started] {
        const auto start = reinterpret_cast<std::uintptr_t>(blockOf_());
        started.set_value(start);
        if (start % kPage != kOldHeaderOffset) return;
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [this] { return released_; });
      });
      if (block.get() % kPage == kOldHeaderOffset) held_ = std::move(thread);
      else thread.join();
    }
    return held_.joinable();
  }

 private:
  void** (*blockOf_)();
  std::mutex mutex_;
  std::condition_variable wake_;
  bool released_ = false;
  std::thread held_;
};

}  // namespace

TEST(DynamicTlsLeakCheck, FinishesWithAThreadWhoseBlockStartsSixteenBytesPastAPage) {
  void* module = dlopen(KVX_THREAD_BLOCK_MODULE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << dlerror();
  auto blockOf = reinterpret_cast<void** (*)()>(dlsym(module, "kvx_thread_block"));
  ASSERT_NE(blockOf, nullptr) << dlerror();
  BlockThreads threads(blockOf);
  ASSERT_TRUE(threads.holdOneAtTheOffset(kTries)) << "no thread's block landed 16 bytes past a page";
  // A crash of the tracer ends the process here with "Tracer caught signal".
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "the check reported a leak";
}
