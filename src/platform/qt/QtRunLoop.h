#pragma once
#include <QObject>
#include <QTimer>
#include <map>

#include "platform/RunLoop.h"

namespace platform::qt {

// The main run loop on Qt's event loop (the application's main thread).
class QtRunLoop : public RunLoop {
 public:
  QtRunLoop();
  ~QtRunLoop() override;
  void post(Task task) override;
  TaskId schedule(Duration delay, Task task) override;
  void cancel(TaskId id) override;
  TimePoint now() const override;
  bool isMainThread() const override;

 private:
  QObject context_;
  TaskId nextId_ = 1;
  std::map<TaskId, QTimer*> timers_;
};

}  // namespace platform::qt
