/*
 * Runs a FakeFileServer and its loopback adapter on a QThread of their own. A QObject moved to
 * that thread is the target of blocking queued calls, so setup, teardown and withServer() all run
 * there while the caller waits. The adapter sits in a thread_local, so it is made and destroyed on
 * the server thread.
 */
#include "peer/FakeFileServerThread.h"

#include <QObject>
#include <QThread>

#include "peer/FakeFileServerLoopback.h"

namespace peer {

namespace {
// The loopback adapter of the server thread, made and destroyed there.
thread_local std::unique_ptr<FakeFileServerLoopback> tLoopback;
}  // namespace

FakeFileServerThread::FakeFileServerThread() : thread_(std::make_unique<QThread>()) {
  server_.recordCommands = false;
  context_ = new QObject();
  context_->moveToThread(thread_.get());
  thread_->start();
  // The call blocks, so port_ is set before the constructor returns; it stays 0 when listen fails.
  QMetaObject::invokeMethod(
      context_,
      [this] {
        tLoopback = std::make_unique<FakeFileServerLoopback>(server_);
        if (tLoopback->listen(0)) port_ = tLoopback->port();
      },
      Qt::BlockingQueuedConnection);
}

FakeFileServerThread::~FakeFileServerThread() {
  // The adapter and its sockets go on their own thread, before that thread's loop quits.
  QMetaObject::invokeMethod(context_, [] { tLoopback.reset(); }, Qt::BlockingQueuedConnection);
  thread_->quit();
  thread_->wait();
  delete context_;  // its thread has ended
}

void FakeFileServerThread::withServer(const std::function<void(FakeFileServer&)>& task) {
  // Capturing `task` by reference relies on this call blocking until the task has run.
  QMetaObject::invokeMethod(context_, [this, &task] { task(server_); }, Qt::BlockingQueuedConnection);
}

}  // namespace peer
