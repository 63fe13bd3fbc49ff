#include "app/LoginScreenStandIn.h"

#include <QVBoxLayout>

#include "app/ConsoleLines.h"

namespace app {

LoginScreenStandIn::LoginScreenStandIn(screens::LoginController::Services services, bool isLogout, QWidget* parent)
    : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  fields_ = new QLabel(this);
  notice_ = new QLabel(this);
  fields_->setWordWrap(true);
  notice_->setWordWrap(true);
  layout->addWidget(new QLabel("KorvexIM", this));
  layout->addWidget(fields_);
  layout->addWidget(notice_);
  layout->addStretch(1);
  controller_ = std::make_unique<screens::LoginController>(*this, services, isLogout);
}

LoginScreenStandIn::~LoginScreenStandIn() = default;

void LoginScreenStandIn::showFields(const screens::LoginFields& f) {
  // Never the password.
  fields_->setText(QString::fromStdString(f.account + "\n" + f.serverIP + ":" + f.serverPort));
}

void LoginScreenStandIn::showNotice(const char* kind, const std::string& text) {
  notice_->setText(QString::fromStdString(text));
  printLine(kind, text);
}

void LoginScreenStandIn::showProgress(const std::string& text) { showNotice("login screen", text); }

void LoginScreenStandIn::showSuccess(const std::string& text, platform::Duration) {
  showNotice("login screen", text);
}

void LoginScreenStandIn::showError(const std::string& text, platform::Duration) {
  showNotice("login screen error", text);
}

void LoginScreenStandIn::dismissProgress() { notice_->clear(); }

}  // namespace app
