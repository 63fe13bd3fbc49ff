/*
 * Runs the password change screen. viewDidLoad builds three secure fields, a tip label and a
 * Confirm button, and turns the change off when the server flag bits forbid it. The field delegate
 * limits length and marks which fields were typed into. saveBtnPressed checks those marks and the
 * texts before savePassword sends "PSW" through sendProfileRequest. On success the new password is
 * adopted in the delegate, the own record and the keyring. requestEnded clears the pending mark,
 * then either enables Confirm again after a failure or shows success and pops the screen
 * kStepSeconds later if it is still on top.
 */
#include "screens/settings/ModifyPasswordViewController.h"

#include "core/AppDelegate.h"
#include "core/ProfileRequests.h"
#include "core/SharedInstance.h"
#include "core/UserTexts.h"
#include "data/AppPrefsManager.h"
#include "data/MyUserManager.h"
#include "data/RememberedSettings.h"
#include "screens/looks/BackBarItem.h"
#include "screens/looks/LocalizedText.h"
#include "screens/settings/ProfileRequest.h"
#include "screens/settings/SettingsLooks.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/ColorWithHexString.h"
#include "ui/Delays.h"
#include "ui/Device.h"
#include "ui/Fonts.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressNotice.h"

namespace screens {

namespace texts = core::texts;
namespace looks = settingslooks;

namespace {

// The new password replaces the old one wherever the client keeps it.
void adoptNewPassword(const std::string& password, data::RememberedPassword& remembered,
                      platform::Preferences& preferences) {
  // The application delegate may be absent; the own record and the keyring still take the new
  // password.
  if (auto* delegate = core::SharedInstance<core::AppDelegate>::get()) delegate->setUserPassword(password);
  const auto& me = data::MyUserManager::sharedManager().myUserInfo();
  me->password = password;
  // The keyring only where a password was remembered for this server and account.
  const data::RememberedSettings settings(preferences);
  // A missing server address, port or account is passed as an empty string.
  remembered.renew(password, settings.serverIP().value_or(""), settings.serverPort().value_or(""),
                   me->userAccount.value_or(""));
}

// Reads the server flag text from the app preferences as a decimal integer. A missing value reads
// as "0". Text that std::stoll cannot parse, or that is out of range, throws and gives 0, which
// means no tip. stoll stops at the first non-digit, so "12abc" gives 12.
std::int64_t serverFlagBits() {
  const std::string text = data::AppPrefsManager::sharedManager().serverFlag.value_or("0");
  try {
    return static_cast<std::int64_t>(std::stoll(text));
  } catch (...) {
    return 0;
  }
}

}  // namespace

ModifyPasswordViewController::ModifyPasswordViewController(data::RememberedPassword& rememberedPassword,
                                                           platform::Preferences& preferences, QWidget* parent)
    : ui::Screen(parent), rememberedPassword_(rememberedPassword), preferences_(preferences) {
  setObjectName("ModifyPasswordViewController");
  setFrame(ui::Device::mainScreenBounds());
}

// Detaches the screen as delegate of each field. The entries are still null if viewDidLoad never
// ran, hence the check.
ModifyPasswordViewController::~ModifyPasswordViewController() {
  for (ui::TextField* f : fields_)
    if (f) f->setDelegate(nullptr);
}

// Both bits are tested in turn, so with both set the limit tip replaces the AD tip. Examples:
// 0x1000400 gives the limit tip, 0x400 alone gives the AD tip, and 0 gives null.
const char* ModifyPasswordViewController::disabledTipFor(std::int64_t serverFlag) {
  const char* tip = nullptr;
  if (serverFlag & kServerFlagPasswordChangeDisabledAD) tip = texts::kPasswordChangeDisabledAd;
  if (serverFlag & kServerFlagPasswordChangeDisabledLimit) tip = texts::kPasswordChangeDisabledLimit;
  return tip;
}

// Maps a tag onto fields_ by subtracting OriginalTag: 1111 maps to 0, 1112 to 1 and 1113 to 2.
// Precondition: only the three FieldTag values are passed. Before viewDidLoad the entry is null.
ui::TextField* ModifyPasswordViewController::field(FieldTag tag) const {
  return fields_[static_cast<std::size_t>(tag - OriginalTag)];
}

void ModifyPasswordViewController::viewDidLoad() {
  setBackgroundColor(ui::colorWithHex("#f1f2f3", 1.0));
  setTitle(localizedText(texts::kChangePassword));
  installBackItem(this, [this] {
    if (ui::NavigationController* navigation = navigationController()) navigation->popViewController(true);
  });
  const int w = width();
  // Two groups: the current password, then the new one twice.
  const struct {
    FieldTag tag;
    const char* placeholder;
    int y;
  } rows[] = {{OriginalTag, texts::kOriginalPassword, 20}, {NewTag, texts::kNewPassword, 84},
              {ConfirmTag, texts::kConfirmPassword, 128}};
  // Each row is a white 44-point box at its y, with a 1-point rule on its last line and the field
  // inset 20 points. The y values 20, 84 and 128 leave a 20-point gap after the first box (20 + 44
  // = 64), while the two new-password boxes touch (84 + 44 = 128).
  for (const auto& row : rows) {
    auto* box = new ui::View(QRect(0, row.y, w, 44), this);
    box->setBackgroundColor(Qt::white);
    auto* line = new ui::View(QRect(0, 43, w, 1), box);
    line->setBackgroundColor(ui::colorWithHex("#d2d2d2", 1.0));
    auto* f = new ui::TextField(QRect(20, 6, w - 40, 32), box);
    f->setTag(row.tag);
    f->setObjectName(QString("passwordField%1").arg(row.tag));
    f->setPlaceholder(localizedText(row.placeholder));
    f->setSecureTextEntry(true);
    f->setBorderStyle(ui::TextField::BorderStyle::None);
    f->setClearButtonMode(ui::ClearButtonMode::WhileEditing);
    f->setFont(ui::systemFont(14));
    f->setDelegate(this);
    // Stored at the same tag-minus-OriginalTag index that field() and touched_ use.
    fields_[static_cast<std::size_t>(row.tag - OriginalTag)] = f;
  }
  tipLabel_ = new ui::Label(QRect(20, 180, w - 40, 40), this);
  tipLabel_->setObjectName("tipLabel");
  tipLabel_->setNumberOfLines(0);
  tipLabel_->setFont(ui::systemFont(13));
  tipLabel_->setTextColor(QColor(0xcc, 0x33, 0x33));
  finishPickButton_ = new ui::Button(ui::ButtonType::Custom, this);
  finishPickButton_->setObjectName("finishPickButton");
  finishPickButton_->setFrame(QRect(20, height() - 74, w - 40, 44));  // kept at the bottom by layoutSubviews
  looks::styleConfirmButton(finishPickButton_, localizedText(texts::kConfirm), 17);
  finishPickButton_->addTarget(ui::TouchUpInside, [this](ui::Control*) { saveBtnPressed(); });
  // Runs last because setDisabledModifyPassword needs both the button and the tip label to exist
  // already.
  if (const char* tip = disabledTipFor(serverFlagBits())) setDisabledModifyPassword(localizedText(tip));
}

void ModifyPasswordViewController::layoutSubviews() {
  // Keeps Confirm 44 points high with its top 74 points above the bottom edge, leaving a 30-point
  // margin below it. Before viewDidLoad the button is null, so nothing moves.
  if (finishPickButton_) finishPickButton_->setFrame(QRect(20, height() - 74, width() - 40, 44));
}

// Removes any progress notice when the screen goes away. A pending request still ends in
// requestEnded, which shows notices only while the screen is on top.
void ModifyPasswordViewController::viewWillDisappear(bool) { ui::ProgressNotice::dismiss(); }

bool ModifyPasswordViewController::leavingLosesEdit() const {
  for (const ui::TextField* f : fields_)
    if (f && !f->text().isEmpty()) return true;
  return false;
}

// disabled_ stops saveBtnPressed on its own, so sending stays off even if the button is enabled
// again later, as requestEnded's failure path does.
void ModifyPasswordViewController::setDisabledModifyPassword(const QString& tip) {
  disabled_ = true;
  finishPickButton_->setEnabled(false);
  tipLabel_->setText(tip);
}

// Deletions are always accepted. Otherwise the text after replacing length characters must be at
// most 17. Example: a 15-character text with 3 typed over 1 selected gives 15 + 3 - 1 = 17 and is
// accepted; typing 4 would give 18 and is refused. Any accepted change to one of the three fields
// marks it touched, deletions included.
bool ModifyPasswordViewController::shouldChangeCharactersInRange(ui::TextField& f, int, int length,
                                                                 const QString& replacement) {
  const bool accepted = replacement.isEmpty() || f.text().size() + replacement.size() - length <= kMaxLength;
  if (accepted && f.tag() >= OriginalTag && f.tag() <= ConfirmTag) touched_[static_cast<std::size_t>(f.tag() - OriginalTag)] = true;
  return accepted;
}

// Return only ends editing; it never submits the form.
bool ModifyPasswordViewController::textFieldShouldReturn(ui::TextField& f) {
  f.resignFirstResponder();
  return true;
}

// Shows a prompt with a single confirm button in the screen's window.
void ModifyPasswordViewController::showPrompt(const char* messageKey) {
  (new ui::AlertView(localizedText(texts::kPrompt), localizedText(messageKey), nullptr, localizedText(texts::kConfirm)))
      ->show(window());
}

void ModifyPasswordViewController::saveBtnPressed() {
  // Ignored while the change is turned off or a request is pending, so a double press sends only
  // one "PSW".
  if (disabled_ || pending_) return;
  // Ends editing in whichever field holds focus before the three texts are read.
  if (ui::TextField* editing = ui::TextField::editingField()) editing->resignFirstResponder();
  const QString original = field(OriginalTag)->text();
  const QString fresh = field(NewTag)->text();
  const QString confirmation = field(ConfirmTag)->text();
  if (original.isEmpty()) {
    showPrompt(texts::kEnterOriginalPassword);
    return;
  }
  // A field never edited is missing, and a missing text never matches.
  if (!touched_[NewTag - OriginalTag] || !touched_[ConfirmTag - OriginalTag] || fresh != confirmation) {
    // Untouched fields and mismatched new passwords both lead to the same prompt.
    showPrompt(texts::kPasswordsDiffer);
    return;
  }
  // An empty new password goes too: the server decides.
  savePassword(original.toStdString(), fresh.toStdString());
}

void ModifyPasswordViewController::savePassword(const std::string& oldPassword, const std::string& newPassword) {
  // The account is read once here and sent with the request; a missing account is sent as an empty
  // string.
  const std::string account = data::MyUserManager::sharedManager().myUserInfo()->userAccount.value_or("");
  // The success callback captures these two pointers and the new password, not the screen itself.
  data::RememberedPassword* remembered = &rememberedPassword_;
  platform::Preferences* preferences = &preferences_;
  // pending_ and the disabled button are undone only by requestEnded.
  pending_ = true;
  finishPickButton_->setEnabled(false);
  sendProfileRequest<ModifyPasswordViewController>(
      core::RequestPSW(oldPassword, newPassword, account).kvxCmd, this,
      [remembered, preferences, newPassword] { adoptNewPassword(newPassword, *remembered, *preferences); },
      [](ModifyPasswordViewController& editor, bool succeeded, std::int64_t code) {
        // Success and failure both go through requestEnded. Code 400 picks the
        // wrong-current-password text; any other code picks the generic failure text.
        if (succeeded) return editor.requestEnded(true, nullptr);
        editor.requestEnded(false, code == kPasswordErrorCodeWrongOriginal ? texts::kOriginalPasswordWrong
                                                                          : texts::kModificationFailed);
      });
  ui::ProgressNotice::show(localizedText(texts::kIsBeingModified), false, this);
}

// On failure the button is enabled again, and the error is shown only if this screen is on top. On
// success nothing happens unless the screen is on top; otherwise the success notice shows and the
// pop follows 1.0 s later.
void ModifyPasswordViewController::requestEnded(bool succeeded, const char* errorKey) {
  pending_ = false;
  if (!succeeded) {
    finishPickButton_->setEnabled(true);
    if (isTopScreen()) ui::ProgressNotice::showError(localizedText(errorKey), kStepSeconds, this);
    return;
  }
  if (!isTopScreen()) return;
  ui::ProgressNotice::showSuccess(localizedText(texts::kModifiedSuccessfully), kStepSeconds, this);
  ui::after(this, kStepSeconds, [this] {
    // Checked again when the delay ends, because another screen may have been pushed in the
    // meantime.
    if (isTopScreen()) navigationController()->popViewController(true);
  });
}

// Returns false when the screen sits in no navigation controller.
bool ModifyPasswordViewController::isTopScreen() const {
  ui::NavigationController* navigation = navigationController();
  return navigation && navigation->topViewController() == this;
}

}  // namespace screens
