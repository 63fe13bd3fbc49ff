/*
 * Runs the kit's delayed tasks and background work, on a run loop and pool handed in when there
 * are any, else on Qt timers and threads of their own. Each delayed task gets an id from a counter
 * and an entry in a map, so it can be cancelled; the entry goes when the task runs or is
 * cancelled. An owner is watched through a QPointer, so work left by a destroyed owner is skipped.
 */
#include "ui/Delays.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <map>

#include <QCoreApplication>
#include <thread>

#include "platform/Queues.h"
#include "platform/RunLoop.h"

namespace ui {

namespace {

platform::RunLoop* gLoop = nullptr;
platform::GlobalPool* gPool = nullptr;
quint64 gNextId = 1;

// Where one delayed task waits: on a run loop (the loop and its task id) or on a single-shot
// QTimer, never both.
struct Pending {
  platform::RunLoop* loop = nullptr;
  platform::RunLoop::TaskId loopTask = 0;
  QPointer<QTimer> timer;
};
std::map<quint64, Pending>& pending() {
  static std::map<quint64, Pending> map;
  return map;
}

}  // namespace

void setRunLoop(platform::RunLoop* loop) {
  // Work scheduled on the old loop dies with it; forget those entries.
  for (auto it = pending().begin(); it != pending().end();) {
    // Timer entries (no loop) and entries on the new loop stay.
    if (it->second.loop && it->second.loop != loop) {
      it = pending().erase(it);
    } else {
      ++it;
    }
  }
  gLoop = loop;
}
platform::RunLoop* runLoop() { return gLoop; }

quint64 after(QObject* owner, double seconds, std::function<void()> task) {
  const quint64 id = gNextId++;
  QPointer<QObject> guard(owner);
  const bool guarded = owner != nullptr;
  // The entry goes first, so a later cancelDelayed finds nothing; `guarded` keeps a null owner,
  // which always runs, apart from a destroyed one.
  auto run = [id, guard, guarded, task = std::move(task)] {
    pending().erase(id);
    if (guarded && !guard) return;
    task();
  };
  Pending entry;
  if (gLoop) {
    entry.loop = gLoop;
    entry.loopTask = gLoop->schedule(platform::seconds(seconds), run);
  } else {
    auto* timer = new QTimer;
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, run] {
      timer->deleteLater();
      run();
    });
    // Rounded to the nearest millisecond: 0.35 s gives 350 ms.
    timer->start(static_cast<int>(seconds * 1000.0 + 0.5));
    entry.timer = timer;
  }
  pending()[id] = entry;
  return id;
}

void cancelDelayed(quint64 id) {
  auto it = pending().find(id);
  if (it == pending().end()) return;
  if (it->second.loop) it->second.loop->cancel(it->second.loopTask);
  if (it->second.timer) {
    it->second.timer->stop();
    it->second.timer->deleteLater();
  }
  pending().erase(it);
}

double nowSeconds() {
  if (gLoop) return std::chrono::duration<double>(gLoop->now().time_since_epoch()).count();
  // Started on the first call without a loop, so this clock counts from then.
  static QElapsedTimer clock = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return clock.nsecsElapsed() / 1e9;
}

void setBackgroundPool(platform::GlobalPool* pool) { gPool = pool; }

void inBackground(QObject* owner, std::function<void()> work, std::function<void()> done) {
  QPointer<QObject> guard(owner);
  const bool guarded = owner != nullptr;
  auto finish = [guard, guarded, done = std::move(done)] {
    if (guarded && !guard) return;
    if (done) done();
  };
  if (gPool) {
    gPool->run(std::move(work), std::move(finish));
    return;
  }
  // `finish` is queued to the application object, so `done` runs on the main thread's event loop.
  std::thread([work = std::move(work), finish = std::move(finish)]() mutable {
    if (work) work();
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(finish), Qt::QueuedConnection);
  }).detach();
}

}  // namespace ui
