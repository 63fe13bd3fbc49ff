/*
 * A watchdog thread sleeps while unarmed and otherwise waits out the due time. arm, disarm and the
 * destructor change its state under one mutex, then wake it so it rereads that state.
 */
#include "hostile/StepDeadline.h"

#include <cstdio>
#include <cstdlib>

namespace hostile {

StepDeadline::StepDeadline() : thread_([this] { wait(); }) {}

StepDeadline::~StepDeadline() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void StepDeadline::arm(double seconds, std::function<void()> expired, int exitCode) {
  {
    std::lock_guard lock(mutex_);
    armed_ = true;
    due_ = std::chrono::steady_clock::now() +
           std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
    expired_ = std::move(expired);
    exitCode_ = exitCode;
  }
  changed_.notify_all();
}

void StepDeadline::disarm() {
  {
    std::lock_guard lock(mutex_);
    armed_ = false;
  }
  changed_.notify_all();
}

void StepDeadline::wait() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    if (!armed_) {
      changed_.wait(lock);
      continue;
    }
    // Any wake before the due time loops back to reread armed_ and due_, so a disarm or a rearm
    // takes effect.
    if (changed_.wait_until(lock, due_) == std::cv_status::timeout && armed_ && !stopping_ &&
        std::chrono::steady_clock::now() >= due_) {
      if (expired_) expired_();
      // _Exit runs no destructors or exit handlers, so buffered output is flushed first.
      std::fflush(nullptr);
      std::_Exit(exitCode_);
    }
  }
}

}  // namespace hostile
