#pragma once
#include <QString>

#include <functional>

#include "core/KvxCommand.h"
#include "platform/NotificationCenter.h"
#include "ui/Screen.h"
#include "ui/TextArea.h"

namespace ui {
class Button;
class Label;
}  // namespace ui

namespace screens {

// The small text editor of the own signature ("CHI" "NOTE=...", at most 100
// UTF-16 units) and, opened from a group's settings, of the group's name
// ("REV", at most 18). Typing refuses a lone Return, emoji (with an alert)
// and, for the signature, ";" and "=" (with an alert); longer texts are cut
// at the limit without splitting a character. Confirm sends one request and
// stays disabled until it ends: a success shows "Modified successfully" and
// leaves 1.0 s later (a rename returns to the navigation root when the
// directory reports it); a refusal or no reply within the time-out shows an
// error notice and enables Confirm again.
class ModifySignViewController : public ui::Screen, public ui::TextAreaDelegate {
  Q_OBJECT
 public:
  static constexpr int kSignatureLimit = 100;
  static constexpr int kGroupNameLimit = 18;
  static constexpr double kStepSeconds = 1.0;

  // Signature mode.
  explicit ModifySignViewController(platform::NotificationCenter& notifications, QWidget* parent = nullptr);
  // Rename mode for a group's settings: its current name and ID, and YES.
  ModifySignViewController(const QString& groupName, const QString& groupID, bool isReName,
                           platform::NotificationCenter& notifications, QWidget* parent = nullptr);
  ~ModifySignViewController() override;

  // Rename mode shows, loads and saves a group name.
  bool isRenameMode() const { return !mModifyGroupName_.isEmpty(); }
  const QString& groupID() const { return groupID_; }
  int limit() const { return isReName_ ? kGroupNameLimit : kSignatureLimit; }
  bool isRequestPending() const { return pending_; }

  ui::TextArea* mTextView() const { return mTextView_; }
  ui::Label* promptLab() const { return promptLab_; }
  ui::Label* limitLab() const { return limitLab_; }
  ui::Button* finishPickButton() const { return finishPickButton_; }

  // Actions.
  void saveBtnPressed();
  void naviBack();

  // ui::Screen
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  // A signature changed from the own one would go unsaved: Escape stays.
  // The group name's Back asks first, so Escape asks as it does.
  bool leavingLosesEdit() const override;

  // ui::TextAreaDelegate
  bool shouldChangeTextInRange(ui::TextArea& area, int location, int length, const QString& replacement) override;
  void textAreaDidChange(ui::TextArea& area) override;

 private:
  void build();
  QString initialText() const;
  void showAlert(const char* messageKey, bool leavesOnConfirm);
  void sendSignature(const QString& text);
  void sendGroupName(const QString& name);
  // One request: Confirm stays disabled until it ends; `accepted` runs on
  // the reply even when the editor has gone.
  void send(const core::KvxCommand& command, std::function<void()> accepted);
  void requestEnded(bool succeeded);
  void groupRename(const platform::Notification& notification);
  bool isTopScreen() const;
  void leave();

  platform::NotificationCenter& notifications_;
  QString mModifyGroupName_;
  QString groupID_;
  bool isReName_ = false;
  bool pending_ = false;
  ui::TextArea* mTextView_ = nullptr;
  ui::Label* limitLab_ = nullptr;
  ui::Label* promptLab_ = nullptr;
  ui::Button* finishPickButton_ = nullptr;
  platform::ObserverToken renameObserver_;
};

}  // namespace screens
