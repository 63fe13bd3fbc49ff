/*
 * Edits in one text area either the own signature or, when built with a non-empty group name, that
 * group's name. isRenameMode follows the stored name and switches the title, the initial text, the
 * typing check, the save path and Back. build lays out the area, a limit label, a remaining
 * counter and Confirm, and viewDidAppear fills the area from initialText once. saveBtnPressed
 * checks the text and calls send, which sets pending_ and disables Confirm until requestEnded
 * runs. While the editor is shown, a "RenameGroup" observer pops to the navigation root when the
 * notification's first string is this group's ID.
 */
#include "screens/settings/ModifySignViewController.h"

#include <QPointer>

#include "core/GroupRequests.h"
#include "core/NotificationNames.h"
#include "core/ProfileRequests.h"
#include "core/UserTexts.h"
#include "data/MyUserManager.h"
#include "data/UsersManager.h"
#include "screens/looks/BackBarItem.h"
#include "screens/looks/LocalizedText.h"
#include "screens/settings/ProfileTextRules.h"
#include "screens/settings/ProfileRequest.h"
#include "screens/settings/SettingsLooks.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/ColorWithHexString.h"
#include "ui/Delays.h"
#include "ui/Device.h"
#include "ui/Fonts.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressNotice.h"

namespace screens {

namespace texts = core::texts;
namespace looks = settingslooks;

ModifySignViewController::ModifySignViewController(platform::NotificationCenter& notifications, QWidget* parent)
    : ui::Screen(parent), notifications_(notifications) {
  setObjectName("ModifySignViewController");
  setFrame(ui::Device::mainScreenBounds());
}

ModifySignViewController::ModifySignViewController(const QString& groupName, const QString& groupID, bool isReName,
                                                   platform::NotificationCenter& notifications, QWidget* parent)
    : ModifySignViewController(notifications, parent) {
  mModifyGroupName_ = groupName;
  groupID_ = groupID;
  isReName_ = isReName;
}

ModifySignViewController::~ModifySignViewController() {
  // The text area is a child, deleted only in the base class's teardown; clearing its delegate
  // first keeps any callback it makes then from reaching this half-destroyed editor.
  if (mTextView_) mTextView_->setDelegate(nullptr);
}

// In rename mode this is the name given at construction; otherwise it is the own signature, or
// empty when none is stored. The first fill, the starting counter and leavingLosesEdit all compare
// against it.
QString ModifySignViewController::initialText() const {
  if (isRenameMode()) return mModifyGroupName_;
  const auto& me = data::MyUserManager::sharedManager().myUserInfo();
  return QString::fromStdString(me->signature.value_or(""));
}

void ModifySignViewController::build() {
  setBackgroundColor(looks::kBackground);
  setTitle(localizedText(isRenameMode() ? texts::kRenameGroup : texts::kModifySignature));
  installBackItem(this, [this] { naviBack(); });
  const int w = width();

  // Made before the frame and the text area, so those lie above it; a press on its uncovered part
  // ends editing.
  auto* bgBtton = new ui::Button(ui::ButtonType::Custom, this);
  bgBtton->setObjectName("bgBtton");
  bgBtton->setFrame(QRect(0, 18, w, 200));
  bgBtton->setAccessibleName(localizedText(texts::kHideKeyboard));
  bgBtton->addTarget(ui::TouchUpInside, [this](ui::Control*) { mTextView_->resignFirstResponder(); });

  auto* frame = new ui::ImageView(QRect(20, 45, w - 40, 100), this);
  frame->setImage(ui::Image::named("textFieldBg").stretchableImage(20, 20));
  mTextView_ = new ui::TextArea(QRect(20, 45, w - 40, 100), this);
  mTextView_->setObjectName("mTextView");
  mTextView_->setAccessibilityLabel(title());
  mTextView_->setFont(ui::systemFont(14));
  mTextView_->setTextColor(looks::textColor());
  mTextView_->setDelegate(this);

  auto* panel = new ui::View(QRect(20, 150, w - 40, 90), this);
  // The limit on the left, the counter on the right, half the panel each.
  auto makeLabel = [panel](int x, Qt::Alignment alignment) {
    auto* label = new ui::Label(QRect(x, 0, panel->width() / 2, 25), panel);
    label->setTextAlignment(alignment | Qt::AlignVCenter);
    label->setFont(ui::systemFont(13));
    label->setTextColor(ui::colorWithHex("#aaaaaa", 1.0));
    return label;
  };
  limitLab_ = makeLabel(0, Qt::AlignLeft);
  limitLab_->setText(localizedText(isRenameMode() ? texts::kNoMoreThan18Words : texts::kNoMoreThan100Words));
  promptLab_ = makeLabel(panel->width() / 2, Qt::AlignRight);
  promptLab_->setObjectName("promptLab");
  // Counts the UTF-16 units of the text shown at first: a 30-unit signature reads 100 - 30 = 70
  // remaining.
  promptLab_->setText(profiletext::remainingText(limit() - static_cast<int>(initialText().size())));
  finishPickButton_ = new ui::Button(ui::ButtonType::Custom, panel);
  finishPickButton_->setObjectName("finishPickButton");
  finishPickButton_->setFrame(QRect(0, 30, panel->width(), 40));
  looks::styleConfirmButton(finishPickButton_, localizedText(texts::kConfirm), 17);
  finishPickButton_->addTarget(ui::TouchUpInside, [this](ui::Control*) { saveBtnPressed(); });
}

// --- life cycle ---

void ModifySignViewController::viewDidLoad() { build(); }

void ModifySignViewController::viewWillAppear(bool) {
  // Followed only while the editor is shown, because viewWillDisappear drops the token. A rename
  // reported while another screen covers the editor does not pop the stack.
  renameObserver_ = notifications_.observe(core::notifications::kRenameGroup,
                                           [this](const platform::Notification& n) { groupRename(n); });
}

void ModifySignViewController::viewDidAppear(bool) {
  // Once: coming back from an alert or a covering screen keeps what was typed.
  if (mTextView_->property("filled").toBool()) return;
  mTextView_->setText(initialText());
  mTextView_->setProperty("filled", true);
}

void ModifySignViewController::viewWillDisappear(bool) {
  renameObserver_.reset();
  ui::ProgressNotice::dismiss();
}

bool ModifySignViewController::leavingLosesEdit() const {
  // Rename mode answers false because its Back asks through an alert itself; before the first fill
  // there is no typed text to lose.
  if (isRenameMode() || !mTextView_ || !mTextView_->property("filled").toBool()) return false;
  return mTextView_->text() != initialText();
}

// --- typing ---

bool ModifySignViewController::shouldChangeTextInRange(ui::TextArea&, int, int, const QString& replacement) {
  // A group name goes as a "REV" parameter, which the command writer escapes;
  // only the signature is a value inside the "CHI" infos.
  switch (profiletext::judgeTyping(replacement, !isRenameMode())) {
    case profiletext::TypingVerdict::Accept:
      return true;
    case profiletext::TypingVerdict::RefuseSilently:
      return false;
    case profiletext::TypingVerdict::RefuseEmoji:
      showAlert(texts::kNoEmojiInSignature, false);
      return false;
    case profiletext::TypingVerdict::RefuseSeparator:
      showAlert(texts::kNoSeparatorInValue, false);
      return false;
  }
  return false;
}

void ModifySignViewController::textAreaDidChange(ui::TextArea& area) {
  const QString text = area.text();
  int remaining = limit() - static_cast<int>(text.size());
  // Only a text at or over the limit is cut. With the limit of 18, a pasted 25-unit name is cut to
  // at most 18 units and the counter is recomputed from the cut text. setText runs only when
  // something was removed, so a text exactly at the limit is left as it is.
  if (remaining <= 0) {
    const QString cut = profiletext::cutToLimit(text, limit());
    if (cut != text) area.setText(cut);
    remaining = limit() - static_cast<int>(cut.size());
  }
  promptLab_->setText(profiletext::remainingText(remaining));
}

void ModifySignViewController::showAlert(const char* messageKey, bool leavesOnConfirm) {
  auto* alert = new ui::AlertView(localizedText(texts::kAlert), localizedText(messageKey), nullptr,
                                  localizedText(texts::kCancle), {localizedText(texts::kConfirm)});
  // Cancel is index 0 and Confirm index 1; here Cancel is the safe button and only Confirm leaves.
  // The QPointer turns a click after the editor was deleted into nothing.
  if (leavesOnConfirm) {
    // Leaving drops the unsaved name: Return and Escape stay.
    alert->setSafeButtonIndex(0);
    QPointer<ModifySignViewController> self(this);
    alert->onClicked = [self](ui::AlertView&, int index) {
      if (self && index == 1) self->leave();
    };
    alert->setOwner(this);
  }
  alert->show(window());
}

// --- saving ---

void ModifySignViewController::saveBtnPressed() {
  // A second press while a request is pending does nothing, so only one change is in flight.
  if (pending_) return;
  mTextView_->resignFirstResponder();
  const QString text = mTextView_->text();
  if (isRenameMode()) {
    // A name that trimmedGroupName reduces to empty is refused with an alert and nothing is sent;
    // otherwise the reduced name is what goes.
    const QString name = profiletext::trimmedGroupName(text);
    if (name.isEmpty()) {
      showAlert(texts::kGroupNameEmpty, false);
      return;
    }
    sendGroupName(name);
    return;
  }
  // Typing refuses the separators; a stored signature may still hold one,
  // and sent as it is it would rewrite another field of the own record.
  if (profiletext::holdsInfoSeparator(text)) {
    showAlert(texts::kNoSeparatorInValue, false);
    return;
  }
  sendSignature(text);
}

void ModifySignViewController::sendSignature(const QString& text) {
  const auto& me = data::MyUserManager::sharedManager().myUserInfo();
  const std::string signature = text.toStdString();
  // A single "NOTE" pair makes up the infos, sent for the own account, or for an empty account
  // when none is stored.
  core::RequestCHI request(core::RequestCHI::informationText({{"NOTE", signature}}), me->userAccount.value_or(""));
  // A weak pointer, so a pending reply doesn't keep the own record alive; if the record is gone by
  // then, only the directory refresh runs.
  std::weak_ptr<data::QZUser> own = me;
  send(request.kvxCmd, [own, signature] {
    // The server took it: the own record, and the directory's copy of it,
    // follow wherever the user went.
    if (auto user = own.lock()) user->signature = signature;
    data::UsersManager::sharedManager().refreshOwnRecord();
  });
}

void ModifySignViewController::sendGroupName(const QString& name) {
  // No callback: nothing local changes on acceptance, and the editor reacts only to the end of the
  // request and to "RenameGroup".
  send(core::RequestRREV(name.toStdString(), groupID_.toStdString()).kvxCmd, {});
}

void ModifySignViewController::send(const core::KvxCommand& command, std::function<void()> accepted) {
  // Set before the request goes out and cleared only in requestEnded, so saveBtnPressed ignores
  // presses until the request ends.
  pending_ = true;
  finishPickButton_->setEnabled(false);
  sendProfileRequest<ModifySignViewController>(
      command, this, std::move(accepted),
      [](ModifySignViewController& editor, bool succeeded, std::int64_t) { editor.requestEnded(succeeded); });
  ui::ProgressNotice::show(localizedText(texts::kIsBeingModified), false, this);
}

void ModifySignViewController::requestEnded(bool succeeded) {
  pending_ = false;
  // A failure enables Confirm again; the error notice shows only while the editor is on top, so it
  // doesn't appear over another screen.
  if (!succeeded) {
    finishPickButton_->setEnabled(true);
    if (isTopScreen()) ui::ProgressNotice::showError(localizedText(texts::kModificationFailed), kStepSeconds, this);
    return;
  }
  // On success Confirm is left disabled. In either mode the editor leaves only while it is on top,
  // so a user who moved on elsewhere is not pulled back.
  if (isRenameMode()) {
    // The directory's "RenameGroup" has usually taken the stack to its root
    // already; otherwise the editor goes now.
    if (isTopScreen()) leave();
    return;
  }
  if (!isTopScreen()) return;
  ui::ProgressNotice::showSuccess(localizedText(texts::kModifiedSuccessfully), kStepSeconds, this);
  // The pop waits kStepSeconds so the success notice can be read, then checks again, since another
  // screen may have been pushed in the meantime.
  ui::after(this, kStepSeconds, [this] {
    if (isTopScreen()) leave();
  });
}

void ModifySignViewController::groupRename(const platform::Notification& notification) {
  // The notification's object must be a non-empty vector of strings whose first entry is this
  // group's ID; anything else, including a rename of another group, is ignored.
  const auto* renamed = platform::objectAs<std::vector<std::string>>(notification);
  if (!renamed || renamed->empty() || renamed->front() != groupID_.toStdString()) return;
  if (ui::NavigationController* navigation = navigationController()) navigation->popToRootViewController(true);
}

// --- leaving ---

void ModifySignViewController::naviBack() {
  // In rename mode Back asks first, and Confirm in that alert leaves without saving.
  if (isRenameMode()) {
    showAlert(texts::kGroupNameNotSaved, true);
    return;
  }
  leave();
}

bool ModifySignViewController::isTopScreen() const {
  ui::NavigationController* navigation = navigationController();
  return navigation && navigation->topViewController() == this;
}

void ModifySignViewController::leave() {
  mTextView_->resignFirstResponder();
  if (ui::NavigationController* navigation = navigationController()) navigation->popViewController(true);
}

}  // namespace screens
