#pragma once
#include <QObject>
#include <functional>

namespace platform {
class GlobalPool;
class RunLoop;
}

namespace ui {

// The run loop the kit's delayed work goes through (notices that go after a
// while, the wait of a single tap for a second one). Tests hand in the
// simulated loop so that time moves only when they advance it; without one
// the kit uses Qt's timers.
void setRunLoop(platform::RunLoop* loop);
platform::RunLoop* runLoop();

// Runs `task` after `seconds`, unless `owner` has been destroyed by then.
// Returns an id for cancelDelayed.
quint64 after(QObject* owner, double seconds, std::function<void()> task);
void cancelDelayed(quint64 id);

// Seconds on the kit's clock (the run loop's, else a steady clock).
double nowSeconds();

// The pool the kit's background work runs on (the program's; tests hand in
// the simulated one, which runs it on the loop). Without one a thread of
// its own does the work and Qt's event loop brings `done` back.
void setBackgroundPool(platform::GlobalPool* pool);
// Runs `work` off the main thread (file reading, conversions), then `done`
// on the main thread unless `owner` has been destroyed by then.
void inBackground(QObject* owner, std::function<void()> work, std::function<void()> done);

}  // namespace ui
