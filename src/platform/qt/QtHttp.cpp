#include "platform/qt/QtHttp.h"

#include <QNetworkReply>

#include "platform/Files.h"

namespace platform::qt {

namespace {

// Qt reports an HTTP error status (4xx, 5xx) as a reply error although the
// whole reply, body included, has arrived; those are replies, not failures.
bool isWholeReply(QNetworkReply* reply) {
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  const auto error = reply->error();
  const bool httpStatusError = (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError) ||
                               (error >= QNetworkReply::ProtocolUnknownError && error <= QNetworkReply::UnknownServerError);
  return status > 0 && (error == QNetworkReply::NoError || httpStatusError);
}

}  // namespace

void QtHttpClient::get(const std::string& url, const HttpHeaders& headers, std::int64_t maxBytes,
                       std::function<void(HttpResult, std::string)> done) {
  QNetworkRequest request{QUrl(QString::fromStdString(url))};
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  request.setTransferTimeout(kTransferTimeoutMs);
  for (const auto& [name, value] : headers) request.setRawHeader(QByteArray::fromStdString(name), QByteArray::fromStdString(value));
  QNetworkReply* reply = manager_.get(request);
  auto body = std::make_shared<std::string>();
  auto tooBig = std::make_shared<bool>(false);
  QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, body, tooBig, maxBytes] {
    QByteArray chunk = reply->readAll();
    if (static_cast<std::int64_t>(body->size() + static_cast<size_t>(chunk.size())) > maxBytes) {
      *tooBig = true;
      reply->abort();
      return;
    }
    body->append(chunk.constData(), static_cast<size_t>(chunk.size()));
  });
  QObject::connect(reply, &QNetworkReply::finished, reply, [reply, body, tooBig, done] {
    HttpResult r;
    if (*tooBig) r.error = "body over size cap";
    else if (!isWholeReply(reply)) r.error = reply->errorString().toStdString();
    else r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    r.bytes = r.error.empty() ? static_cast<std::int64_t>(body->size()) : 0;
    reply->deleteLater();
    done(r, r.error.empty() ? *body : std::string());
  });
}

void QtHttpClient::getToFile(const std::string& url, const std::filesystem::path& file, std::int64_t maxBytes,
                             std::function<void(HttpResult)> done) {
  get(url, {}, maxBytes, [file, done](HttpResult r, std::string body) {
    if (r.error.empty() && (r.status < 200 || r.status >= 300)) r.error = "HTTP " + std::to_string(r.status);
    if (r.error.empty() && !writeFileAtomically(file, body)) r.error = "could not write file";
    if (!r.error.empty()) r.bytes = 0;
    done(r);
  });
}

}  // namespace platform::qt
