#include "platform/qt/KeychainSecretStore.h"

#include <qt6keychain/keychain.h>

#include <QTimer>
#include <memory>

namespace platform::qt {

namespace {

// Starts the job and calls exactly one of `finished` (the keyring answered)
// or `timedOut` (it did not, in time). The job deletes itself once it ends;
// the timer dies with it.
void runJob(QKeychain::Job* job, const std::string& key, Duration timeout,
            std::function<void(QKeychain::Job*)> finished, std::function<void()> timedOut) {
  auto answered = std::make_shared<bool>(false);
  job->setAutoDelete(true);
  job->setInsecureFallback(false);  // never a plain-text file instead of a keyring
  job->setKey(QString::fromStdString(key));
  QObject::connect(job, &QKeychain::Job::finished, [answered, finished = std::move(finished)](QKeychain::Job* j) {
    if (std::exchange(*answered, true)) return;
    finished(j);
  });
  QTimer::singleShot(static_cast<int>(timeout.count()), job, [answered, timedOut = std::move(timedOut)] {
    if (std::exchange(*answered, true)) return;
    timedOut();
  });
  job->start();
}

}  // namespace

void KeychainSecretStore::write(const std::string& key, const std::string& secret, WriteDone done) {
  auto* job = new QKeychain::WritePasswordJob(QString::fromStdString(service_));
  job->setTextData(QString::fromStdString(secret));
  runJob(
      job, key, timeout_, [done](QKeychain::Job* j) { if (done) done(j->error() == QKeychain::NoError); },
      [done] { if (done) done(false); });
}

void KeychainSecretStore::read(const std::string& key, ReadDone done) {
  auto* job = new QKeychain::ReadPasswordJob(QString::fromStdString(service_));
  runJob(
      job, key, timeout_,
      [done](QKeychain::Job* j) {
        auto* r = static_cast<QKeychain::ReadPasswordJob*>(j);
        if (done)
          done(r->error() == QKeychain::NoError ? std::optional<std::string>(r->textData().toStdString())
                                                : std::nullopt);
      },
      [done] { if (done) done(std::nullopt); });
}

void KeychainSecretStore::remove(const std::string& key, WriteDone done) {
  auto* job = new QKeychain::DeletePasswordJob(QString::fromStdString(service_));
  runJob(
      job, key, timeout_,
      [done](QKeychain::Job* j) {
        if (done) done(j->error() == QKeychain::NoError || j->error() == QKeychain::EntryNotFound);
      },
      [done] { if (done) done(false); });
}

}  // namespace platform::qt
