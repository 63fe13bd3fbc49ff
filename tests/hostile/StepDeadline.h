#pragma once
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace hostile {

// Ends the process when a step runs past its deadline: a step of the
// program cannot be interrupted, and a hostile input may keep one busy for
// hours. A thread of its own waits out each armed deadline.
class StepDeadline {
 public:
  StepDeadline();
  ~StepDeadline();
  StepDeadline(const StepDeadline&) = delete;
  StepDeadline& operator=(const StepDeadline&) = delete;

  // From now: unless `disarm` comes within `seconds`, `expired` runs on the
  // waiting thread and the process ends with `exitCode`.
  void arm(double seconds, std::function<void()> expired, int exitCode);
  void disarm();

 private:
  void wait();

  std::mutex mutex_;
  std::condition_variable changed_;
  bool armed_ = false;
  bool stopping_ = false;
  std::chrono::steady_clock::time_point due_;
  std::function<void()> expired_;
  int exitCode_ = 1;
  std::thread thread_;
};

}  // namespace hostile
