#include "platform/qt/KeychainSecretStore.h"

#include <qt6keychain/keychain.h>

namespace platform::qt {

void KeychainSecretStore::write(const std::string& key, const std::string& secret, WriteDone done) {
  auto* job = new QKeychain::WritePasswordJob(QString::fromStdString(service_));
  job->setAutoDelete(true);
  job->setInsecureFallback(false);
  job->setKey(QString::fromStdString(key));
  job->setTextData(QString::fromStdString(secret));
  QObject::connect(job, &QKeychain::Job::finished, [done](QKeychain::Job* j) {
    if (done) done(j->error() == QKeychain::NoError);
  });
  job->start();
}

void KeychainSecretStore::read(const std::string& key, ReadDone done) {
  auto* job = new QKeychain::ReadPasswordJob(QString::fromStdString(service_));
  job->setAutoDelete(true);
  job->setInsecureFallback(false);
  job->setKey(QString::fromStdString(key));
  QObject::connect(job, &QKeychain::Job::finished, [done](QKeychain::Job* j) {
    auto* r = static_cast<QKeychain::ReadPasswordJob*>(j);
    if (done)
      done(r->error() == QKeychain::NoError ? std::optional<std::string>(r->textData().toStdString()) : std::nullopt);
  });
  job->start();
}

void KeychainSecretStore::remove(const std::string& key, WriteDone done) {
  auto* job = new QKeychain::DeletePasswordJob(QString::fromStdString(service_));
  job->setAutoDelete(true);
  job->setInsecureFallback(false);
  job->setKey(QString::fromStdString(key));
  QObject::connect(job, &QKeychain::Job::finished, [done](QKeychain::Job* j) {
    if (done) done(j->error() == QKeychain::NoError || j->error() == QKeychain::EntryNotFound);
  });
  job->start();
}

}  // namespace platform::qt
