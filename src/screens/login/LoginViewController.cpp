/*
 * Draws the login screen and passes everything it hears to a LoginController, which drives the
 * screen back through the show, alert, question and notice calls below. The constructor makes the
 * controller, and viewDidLoad builds the views before telling the controller, because the
 * controller's show calls write into the fields and switches that build creates. Taps, Return keys
 * and field edits go to the controller as plain strings and counts. The server settings button
 * presents a LoginServerSettingViewController, whose saved address and port come back through
 * didFinishedEntry. Each alert, question and notice is also emitted through the shown signal.
 */
#include "screens/login/LoginViewController.h"

#include <algorithm>
#include <cmath>

#include <QFontMetrics>
#include <QFontMetricsF>
#include <chrono>

#include "core/UserTexts.h"
#include "platform/LocalizedStrings.h"
#include "screens/login/LoginChecks.h"
#include "screens/login/LoginLooks.h"
#include "screens/looks/LocalizedText.h"
#include "ui/Accessibility.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Delays.h"
#include "ui/Device.h"
#include "ui/Fonts.h"
#include "ui/Label.h"
#include "ui/ProgressNotice.h"

namespace screens {

namespace texts = core::texts;

namespace {

QString fromStd(const std::string& text) { return QString::fromStdString(text); }
// Turns a duration into fractional seconds for the notice calls; for example, 1500 ms gives 1.5.
double inSeconds(platform::Duration d) { return std::chrono::duration<double>(d).count(); }

const QColor kHeaderBand(33, 38, 43);

// A transparent button behind the content that ends editing on touch-down.
ui::Button* makeBackgroundButton(QWidget* parent, std::function<void()> endEditing) {
  auto* button = new ui::Button(ui::ButtonType::Custom, parent);
  button->setFrame(parent->rect());
  ui::setAutoresizingMask(button, ui::FlexibleWidth | ui::FlexibleHeight);
  button->addTarget(ui::TouchDown, [endEditing = std::move(endEditing)](ui::Control*) { endEditing(); });
  button->setAccessibleName(localizedText(texts::kHideKeyboard));
  // Lowered below its siblings, so the fields and buttons on the same parent take touches first.
  button->lower();
  return button;
}

// Makes one field inside a bordered box with the given tag, localized placeholder and Return key;
// the tag is how textFieldShouldReturn tells account from password.
ui::TextField* makeField(QWidget* box, int tag, const char* placeholder, ui::ReturnKeyType returnKey,
                         ui::TextFieldDelegate* delegate) {
  // Inside the box's border, so the field's own background leaves it whole.
  auto* field = new ui::TextField(QRect(12, 1, box->width() - 20, box->height() - 2), box);
  field->setTag(tag);
  field->setPlaceholder(localizedText(placeholder));
  field->setTextColor(loginlooks::textColor());
  field->setClearButtonMode(ui::ClearButtonMode::WhileEditing);
  field->setReturnKeyType(returnKey);
  field->setDelegate(delegate);
  return field;
}

}  // namespace

LoginViewController::LoginViewController(LoginController::Services services, bool isLogout, QWidget* parent)
    : ui::Screen(parent) {
  setObjectName("LoginViewController");
  // The frames below are the phone's; the window sizes the screen to them.
  setFrame(ui::Device::mainScreenBounds());
  // Made before the views exist; its show calls need build to have run, which viewDidLoad ensures.
  controller_ = std::make_unique<LoginController>(*this, services, isLogout);
}

LoginViewController::~LoginViewController() {
  // The fields outlive this part of the screen for a moment; nothing may call back.
  if (accountTextField_) accountTextField_->setDelegate(nullptr);
  if (passwordTextField_) passwordTextField_->setDelegate(nullptr);
}

void LoginViewController::build() {
  setBackgroundColor(loginlooks::kBackground);
  superView_ = new ui::View(rect(), this);
  superView_->setObjectName("superView");
  ui::setAutoresizingMask(superView_, ui::FlexibleWidth | ui::FlexibleHeight);
  // Made first and lowered, so a touch on empty space ends editing in both fields.
  makeBackgroundButton(superView_, [this] { endEditing(); });

  const int w = width();
  headBgView_ =
      loginlooks::makeHeaderBand(superView_, QRect(0, 0, w, 190), kHeaderBand, localizedText(texts::kProductName));

  accountView_ = loginlooks::makeFieldBox(superView_, QRect(20, 214, w - 40, 44));
  accountView_->setObjectName("accountView");
  accountTextField_ = makeField(accountView_, AccountTag, texts::kAccount, ui::ReturnKeyType::Next, this);
  accountTextField_->setObjectName("accountTextField");
  passwordView_ = loginlooks::makeFieldBox(superView_, QRect(20, 266, w - 40, 44));
  passwordView_->setObjectName("passwordView");
  passwordTextField_ = makeField(passwordView_, PasswordTag, texts::kPassword, ui::ReturnKeyType::Done, this);
  passwordTextField_->setObjectName("passwordTextField");
  passwordTextField_->setSecureTextEntry(true);

  // Each switch is a picture button whose touch area takes its caption in;
  // "Remember Password" starts at the left margin, "Automatic Login" ends at
  // the right one.
  // Each takes at most half the row; a caption wider than its half wraps
  // onto a second line, so neither covers the other.
  auto makeSwitch = [this](const char* caption, bool atRight, ui::Label*& label) {
    constexpr int kBox = 28;  // the picture and the gap before the caption
    constexpr int kGap = 8;   // between the two switches
    const QFont font = ui::systemFont(12);
    const QString text = localizedText(caption);
    // Half the row less the gap between switches, minus the picture and a 2-point margin. On a
    // 320-wide screen: (320 − 40 − 8) / 2 − 28 − 2 = 106.
    const int room = (this->width() - 40 - kGap) / 2 - kBox - 2;
    const int textWidth = QFontMetrics(font).horizontalAdvance(text);
    // The button is as wide as the picture plus the caption, capped at the half; a 60-wide caption
    // gives 28 + 60 + 2 = 90.
    const int width = kBox + std::min(textWidth, room) + 2;
    // The right switch ends 20 from the right edge, mirroring the left switch's margin.
    const int x = atRight ? this->width() - 20 - width : 20;
    auto* button = new ui::Button(ui::ButtonType::Custom, superView_);
    button->setFrame(QRect(x, 318, width, 32));
    button->setContentHorizontalAlignment(Qt::AlignLeft);
    button->setAccessibleName(text);
    // A check box: its selected state is whether the switch is on.
    ui::setAccessibleRole(button, QAccessible::CheckBox);
    // The caption is a separate label laid over the button's right part, starting just after the
    // picture.
    label = new ui::Label(QRect(x + kBox, 318, width - kBox, 32), superView_);
    label->setText(text);
    label->setFont(font);
    label->setTextColor(loginlooks::textColor());
    if (textWidth > room) {
      // Two lines take a little more than the switch's row, still above the login button.
      label->setNumberOfLines(2);
      // Two line spacings rounded up, plus 6. A spacing of 15 gives 36, so the label spans y 316
      // to 351, centred on 334 like the 32-high row at 318, and ends above the login strip at 360.
      const int twoLines = static_cast<int>(std::ceil(2 * QFontMetricsF(font).lineSpacing())) + 6;
      label->setFrame(QRect(x + kBox, 334 - twoLines / 2, width - kBox, std::max(32, twoLines)));
    }
    return button;
  };
  rememberPasswordButton_ = makeSwitch(texts::kRememberPassword, false, rememberPasswordLab_);
  rememberPasswordButton_->setObjectName("RememberpasswordButton");
  // Taps only tell the controller; the pictures and selected states change only through
  // showSwitches.
  rememberPasswordButton_->addTarget(ui::TouchUpInside, [this](ui::Control*) { rememberPassword(); });
  automaticLoginButton_ = makeSwitch(texts::kAutomaticLogin, true, automaticLoginLab_);
  automaticLoginButton_->setObjectName("AutomaticloginButton");
  automaticLoginButton_->addTarget(ui::TouchUpInside, [this](ui::Control*) { automaticLogin(); });

  // A 64-high strip under the switches with its own background button, so a touch beside the login
  // button also ends editing.
  loginBtnBackView_ = new ui::View(QRect(0, 360, w, 64), superView_);
  loginBtnBackView_->setObjectName("loginBtnBackView");
  makeBackgroundButton(loginBtnBackView_, [this] { endEditing(); });
  loginButton_ = new ui::Button(ui::ButtonType::Custom, loginBtnBackView_);
  loginButton_->setObjectName("loginButton");
  loginButton_->setFrame(QRect(20, 10, w - 40, 44));
  loginlooks::styleMainButton(loginButton_, localizedText(texts::kLogin));
  loginButton_->addTarget(ui::TouchUpInside, [this](ui::Control*) { actionLogin(); });

  serverListButton_ = new ui::Button(ui::ButtonType::Custom, superView_);
  serverListButton_->setObjectName("serverListButton");
  serverListButton_->setFrame(QRect(20, 430, w - 40, 44));
  loginlooks::styleSecondButton(serverListButton_, localizedText(texts::kServiceSetting));
  serverListButton_->addTarget(ui::TouchUpInside, [this](ui::Control*) { serverListBtnPressed(); });

  // Pinned 40 above the bottom of the screen's height at build time.
  versionLab_ = loginlooks::makeVersionLabel(superView_, QRect(0, height() - 40, w, 20));
  // Made after the screen was put on show: shown with all it holds.
  ui::addSubview(this, superView_);
}

// --- life cycle ---

void LoginViewController::viewDidLoad() {
  build();
  // The views exist by now, so the controller may fill the fields right away.
  controller_->viewDidLoad();
}

void LoginViewController::viewWillAppear(bool) { controller_->viewWillAppear(); }

void LoginViewController::viewDidAppear(bool) { controller_->viewDidAppear(); }

void LoginViewController::viewWillDisappear(bool) { controller_->viewWillDisappear(); }

// --- actions ---

void LoginViewController::endEditing() {
  accountTextField_->resignFirstResponder();
  passwordTextField_->resignFirstResponder();
}

void LoginViewController::actionLogin() {
  endEditing();
  // Focus leaves both fields before their texts go to the controller as std::string.
  controller_->actionLogin(accountTextField_->text().toStdString(), passwordTextField_->text().toStdString());
}

void LoginViewController::rememberPassword() { controller_->rememberPasswordTapped(); }
void LoginViewController::automaticLogin() { controller_->automaticLoginTapped(); }

void LoginViewController::serverListBtnPressed() {
  endEditing();
  const LoginFields& f = controller_->fields();
  // Starts from the controller's current server address and port, and shares the controller's
  // preferences so the settings screen can remember the address.
  auto* settings =
      new LoginServerSettingViewController(fromStd(f.serverIP), fromStd(f.serverPort), controller_->preferences());
  settings->setDelegate(this);
  // The settings screen's alerts reach the same shown signal as this screen's own.
  connect(settings, &LoginServerSettingViewController::shown, this, &LoginViewController::shown);
  presentViewController(settings, true);
}

// Both overloads hand the saved address and port to the controller the same way, whichever kind of
// caller sent them.
void LoginViewController::didFinishedEntry(ui::Screen&, const QString& serverIP, const QString& serverPort) {
  controller_->serverSettingFinished(serverIP.toStdString(), serverPort.toStdString());
}

void LoginViewController::didFinishedEntry(ui::DXAlertView&, const QString& serverIP, const QString& serverPort) {
  controller_->serverSettingFinished(serverIP.toStdString(), serverPort.toStdString());
}

// --- what the controller shows ---

void LoginViewController::showFields(const LoginFields& fields) {
  // Sets both texts, then both switches; the fields' server address and port are not shown here.
  accountTextField_->setText(fromStd(fields.account));
  passwordTextField_->setText(fromStd(fields.password));
  showSwitches(fields.isRememberPassword, fields.isAutomaticLogin);
}

void LoginViewController::showPassword(const std::string& password) {
  passwordTextField_->setText(fromStd(password));
}

void LoginViewController::showSwitch(ui::Button* button, bool on) {
  // The picture shows the state, and the selected flag carries it for the check-box role.
  button->setImage(ui::Image::named(on ? "button_select" : "button_normal"));
  button->setSelected(on);
}

void LoginViewController::showSwitches(bool isRememberPassword, bool isAutomaticLogin) {
  showSwitch(rememberPasswordButton_, isRememberPassword);
  showSwitch(automaticLoginButton_, isAutomaticLogin);
}

void LoginViewController::showAlert(const std::string& title, const std::string& message) {
  // Title and message are string-table keys and are localized here, while askQuestion below shows
  // its texts as given.
  const QString t = localizedText(title.c_str());
  const QString m = localizedText(message.c_str());
  (new ui::AlertView(t, m, nullptr, localizedText(texts::kConfirm)))->show(window());
  emit shown("alert", t + " - " + m);
}

void LoginViewController::askQuestion(const std::string& title, const std::string& message,
                                      const std::string& cancel, const std::string& confirm,
                                      std::function<void(bool)> answer) {
  auto* alert = new ui::AlertView(fromStd(title), fromStd(message), nullptr, fromStd(cancel), {fromStd(confirm)});
  // The answer goes to the controller's own guard, not to this screen.
  alert->onClicked = [answer = std::move(answer)](ui::AlertView& shown, int index) {
    if (answer) answer(index != shown.cancelButtonIndex());
  };
  alert->show(window());
  emit shown("alert", fromStd(title) + " - " + fromStd(message));
}

void LoginViewController::showProgress(const std::string& text) {
  // Each notice is also emitted, with kind "notice" or, for errors, "error", for whoever listens
  // to shown.
  ui::ProgressNotice::show(fromStd(text), true, this);
  emit shown("notice", fromStd(text));
}

void LoginViewController::showSuccess(const std::string& text, platform::Duration shownFor) {
  ui::ProgressNotice::showSuccess(fromStd(text), inSeconds(shownFor), this);
  emit shown("notice", fromStd(text));
}

void LoginViewController::showError(const std::string& text, platform::Duration shownFor) {
  ui::ProgressNotice::showError(fromStd(text), inSeconds(shownFor), this);
  emit shown("error", fromStd(text));
}

void LoginViewController::dismissProgress() {
  ui::ProgressNotice* notice = ui::ProgressNotice::current();
  // Only a notice shown over this screen is dismissed; one over another screen is left alone.
  if (notice && ui::superview(notice) == this) ui::ProgressNotice::dismiss();
}

void LoginViewController::dismissScreen() {
  // As the window's root the screen was replaced already; presented, it
  // goes itself, once a presentation still moving has ended.
  if (!presentingViewController()) return;
  // While a presentation is appearing or disappearing, dismissal waits kDismissDelay and runs
  // then; otherwise it is immediate.
  const bool moving = appearance() == Appearance::Appearing || appearance() == Appearance::Disappearing;
  if (!moving) {
    dismissViewController(true);
    return;
  }
  ui::after(this, kDismissDelay, [this] { dismissViewController(true); });
}

// --- fields ---

bool LoginViewController::shouldChangeCharactersInRange(ui::TextField& field, int location, int length,
                                                        const QString& replacement) {
  // The password field is told apart by pointer, not by tag.
  const bool password = &field == passwordTextField_;
  // A password edit that loginchecks refuses is dropped, and the controller never hears of it.
  if (password && !loginchecks::passwordEditAllowed(static_cast<int>(field.text().size()), length,
                                                    static_cast<int>(replacement.size())))
    return false;
  // Every accepted edit, in either field, is reported as position, replaced length and inserted
  // length.
  controller_->fieldEdited(password, location, length, static_cast<int>(replacement.size()));
  return true;
}

void LoginViewController::textFieldDidBeginEditing(ui::TextField& field) {
  // The phone slid the content up for its keyboard; here it stays put.
  mTextFeildTag_ = field.tag();
}

bool LoginViewController::textFieldShouldReturn(ui::TextField& field) {
  // Return in the account field moves to the password field; Return in the password field logs in,
  // as its Done key suggests.
  if (field.tag() == AccountTag)
    passwordTextField_->becomeFirstResponder();
  else if (field.tag() == PasswordTag)
    actionLogin();
  return true;
}

}  // namespace screens
