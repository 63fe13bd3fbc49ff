#pragma once
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <memory>

namespace platform {
class ThreadPool;
}

namespace app {

class ClientRoot;
class DesktopWindow;

// A hidden mode of the program for the end-to-end check of its exit, turned
// on by KORVEXIM_QUIT_WITH_WORK="<n>": once the client is online on the main
// screen, it writes n pictures into the account's files and avatar folders
// and n voice clips into its files folder, holds every worker of the pool,
// then asks the client for the n thumbnails, the n avatars and the n voice
// lengths, whose jobs wait in the pool's queue. It prints how many jobs of
// each kind were queued and how many the pool holds as the quit begins
// ("quit with work: thumbnails n, avatars n, durations n; the pool holds N"),
// lets the workers go and quits: status 0, or 1 when the client was not
// online in time.
class QuitWithWorkRun : public QObject {
  Q_OBJECT
 public:
  QuitWithWorkRun(DesktopWindow& window, ClientRoot& root, platform::ThreadPool& pool, int count);
  ~QuitWithWorkRun() override;
  // Null unless KORVEXIM_QUIT_WITH_WORK is set.
  static std::unique_ptr<QuitWithWorkRun> fromEnvironment(DesktopWindow& window, ClientRoot& root,
                                                          platform::ThreadPool& pool);

 private:
  struct Hold;
  enum class Step { Online, Held };
  void poll();
  bool holdWorkers();
  void queueWorkAndQuit();
  void finish(int status);

  DesktopWindow& window_;
  ClientRoot& root_;
  platform::ThreadPool& pool_;
  int count_;
  Step step_ = Step::Online;
  std::shared_ptr<Hold> hold_;
  QTimer poll_;
  QElapsedTimer waited_;
};

}  // namespace app
