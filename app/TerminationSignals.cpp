#include "app/TerminationSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <pthread.h>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include "app/ConsoleLines.h"
#include "app/TerminationSignalsWindow.h"
#include "platform/ThreadQueues.h"

namespace app {

namespace {

constexpr int kHandled[] = {SIGTERM, SIGINT, SIGHUP};

// Once the store is gone a signal ends the process in the handler itself
// (read there, so a lock-free atomic).
std::atomic<bool> gStoreGone{false};
static_assert(std::atomic<bool>::is_always_lock_free);

// The first signal is the request to quit; the ones close behind it repeat it.
constinit TerminationSignalsWindow gRequest;

std::int64_t monotonicNow() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);  // async-signal-safe
  return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

// The handler writes the signal's number as one byte; the main loop reads the
// first one, the exit's watcher the ones after.
int gSignalPipe[2] = {-1, -1};

// Set once a signal has cut the exit short.
std::mutex gCutShortMutex;
std::condition_variable gCutShortChanged;
bool gCutShort = false;

const char* signalName(int signal) {
  switch (signal) {
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
    case SIGHUP: return "SIGHUP";
    default: return "a signal";
  }
}

// Only async-signal-safe calls here.
void onSignal(int signal) {
  if (gRequest.isRepeatOfFirst(monotonicNow())) return;
  if (gStoreGone.load()) {
    using namespace std::string_view_literals;
    const std::string_view line = signal == SIGTERM  ? "exit: cut short by SIGTERM\n"sv
                                  : signal == SIGINT ? "exit: cut short by SIGINT\n"sv
                                                     : "exit: cut short by SIGHUP\n"sv;
    [[maybe_unused]] auto n = ::write(STDOUT_FILENO, line.data(), line.size());
    ::_exit(128 + signal);
  }
  const int savedErrno = errno;
  const char byte = static_cast<char>(signal);
  [[maybe_unused]] auto n = ::write(gSignalPipe[1], &byte, 1);
  errno = savedErrno;
}

// The rest of the exit is skipped: once the store's writes are done, the
// process ends, and no new write starts.
[[noreturn]] void cutExitShort(int signal) {
  {
    std::lock_guard lock(gCutShortMutex);
    gCutShort = true;
  }
  gCutShortChanged.notify_all();
  auto held = platform::ThreadSerialQueue::finishKeptWork();
  printLine("exit", "cut short by " + std::string(signalName(signal)) + " once the store's writes were done");
  ::_exit(128 + signal);
}

}  // namespace

TerminationSignals::TerminationSignals() {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gSignalPipe) != 0) return;
  notifier_ = new QSocketNotifier(gSignalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier_, &QSocketNotifier::activated, [this] {
    char byte;
    [[maybe_unused]] auto n = ::read(gSignalPipe[0], &byte, 1);
    // Signals after this one are the exit's: they stay for its watcher.
    notifier_->setEnabled(false);
    QCoreApplication::quit();
  });
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : kHandled) {
    // One the program was started with ignored stays ignored: `nohup` keeps
    // it through the terminal's close, and a script's background job (`&`)
    // is left out of the terminal's Ctrl+C, which its script handles.
    struct sigaction inherited {};
    if (sigaction(signal, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN) continue;
    sigaction(signal, &action, nullptr);
  }
}

TerminationSignals::~TerminationSignals() {
  // Nothing of the store is left to wait for.
  gStoreGone = true;
  if (watcher_.joinable()) {
    char byte = 0;
    [[maybe_unused]] auto n = ::write(stopPipe_[1], &byte, 1);
    watcher_.join();
  }
  // A signal the watcher had no time to read.
  char byte;
  if (gSignalPipe[0] >= 0 && ::recv(gSignalPipe[0], &byte, 1, MSG_DONTWAIT) == 1) {
    printLine("exit", "cut short by " + std::string(signalName(byte)));
    ::_exit(128 + byte);
  }
  for (int fd : stopPipe_)
    if (fd >= 0) ::close(fd);
  delete notifier_;
}

void TerminationSignals::exitBegins() {
  if (gSignalPipe[0] < 0 || watcher_.joinable()) return;
  // The watcher reads the signals from now on, whether the loop turns again or not.
  notifier_->setEnabled(false);
  if (::pipe2(stopPipe_, O_CLOEXEC) != 0) return;
  watcher_ = std::thread([this] { watch(); });
}

void TerminationSignals::watch() {
  pthread_setname_np(pthread_self(), "kvx-exit-watch");
  pollfd fds[2] = {{gSignalPipe[0], POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
  for (;;) {
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[0].revents & POLLIN) {
      char byte;
      if (::read(gSignalPipe[0], &byte, 1) == 1) cutExitShort(byte);
    }
    if (fds[1].revents) return;
  }
}

void TerminationSignals::waitUntilCutShort() {
  std::unique_lock lock(gCutShortMutex);
  gCutShortChanged.wait(lock, [] { return gCutShort; });
}

}  // namespace app
