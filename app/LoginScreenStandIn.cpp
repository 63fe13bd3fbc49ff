/*
 * Shows the login controller's output in three stacked labels (heading, account fields and notice)
 * and prints every notice on standard output with its kind. The controller is made with this
 * screen as its view, and the screen forwards its four life-cycle calls to it. Every text change
 * lays the labels out again, so their heights follow their text.
 */
#include "app/LoginScreenStandIn.h"

#include "app/ConsoleLines.h"
#include "ui/Fonts.h"
#include "ui/Label.h"

namespace app {

namespace {
ui::Label* makeLabel(QWidget* parent, const QFont& font) {
  auto* label = new ui::Label(parent);
  label->setFont(font);
  label->setNumberOfLines(0);
  label->setTextColor(QColor(40, 40, 40));
  return label;
}
}  // namespace

LoginScreenStandIn::LoginScreenStandIn(screens::LoginController::Services services, bool isLogout, QWidget* parent)
    : ui::Screen(parent) {
  setObjectName("LoginScreenStandIn");
  heading_ = makeLabel(this, ui::boldSystemFont(22));
  heading_->setText("KorvexIM");
  fields_ = makeLabel(this, ui::systemFont(15));
  notice_ = makeLabel(this, ui::systemFont(15));
  // Made after the labels, so any view call the controller makes while it is being built finds
  // them in place.
  controller_ = std::make_unique<screens::LoginController>(*this, services, isLogout);
}

LoginScreenStandIn::~LoginScreenStandIn() = default;

void LoginScreenStandIn::viewDidLoad() { controller_->viewDidLoad(); }
void LoginScreenStandIn::viewWillAppear(bool) { controller_->viewWillAppear(); }
void LoginScreenStandIn::viewDidAppear(bool) { controller_->viewDidAppear(); }
void LoginScreenStandIn::viewWillDisappear(bool) { controller_->viewWillDisappear(); }

void LoginScreenStandIn::layoutSubviews() {
  // Labels stack from y 60, with 20-point side margins and 16 points between them. On a 320-wide
  // screen w is 280, and a 30-high heading puts the fields at y 106.
  const int w = width() - 40;
  int y = 60;
  for (ui::Label* label : {heading_, fields_, notice_}) {
    const int h = label->sizeThatFits(QSize(w, 1000)).height();
    label->setFrame(QRect(20, y, w, h));
    y += h + 16;
  }
}

QString LoginScreenStandIn::noticeText() const { return notice_->text(); }

void LoginScreenStandIn::showFields(const screens::LoginFields& f) {
  // Never the password.
  fields_->setText(QString::fromStdString(f.account + "\n" + f.serverIP + ":" + f.serverPort));
  layoutSubviews();
}

void LoginScreenStandIn::showNotice(const char* kind, const std::string& text) {
  notice_->setText(QString::fromStdString(text));
  layoutSubviews();
  printLine(kind, text);
}

void LoginScreenStandIn::showProgress(const std::string& text) { showNotice("login screen", text); }

void LoginScreenStandIn::showSuccess(const std::string& text, platform::Duration) {
  showNotice("login screen", text);
}

void LoginScreenStandIn::showError(const std::string& text, platform::Duration) {
  showNotice("login screen error", text);
}

void LoginScreenStandIn::dismissProgress() {
  // Clears only the notice; the fields stay, and nothing is printed.
  notice_->setText({});
  layoutSubviews();
}

}  // namespace app
