#pragma once
#include <QString>
#include <array>

#include "data/RememberedPassword.h"
#include "platform/Preferences.h"
#include "ui/Screen.h"
#include "ui/TextField.h"

namespace ui {
class Button;
class Label;
}  // namespace ui

namespace screens {

// Changing the own login password: the current one once and the new one
// twice (secure fields of at most 17 characters), "PSW" with both
// enciphered. Two server flags turn the change off with a tip. Confirm stays
// disabled while the request is pending; a wrong current password (400),
// another refusal or no reply shows an error notice and enables it again. A
// success shows "Modified successfully", leaves 1.0 s later and puts the
// new password wherever the old one is kept (the application delegate, the
// own record, and the keyring when it remembered one for this server), so
// reconnects and the next automatic login use it.
class ModifyPasswordViewController : public ui::Screen, public ui::TextFieldDelegate {
  Q_OBJECT
 public:
  enum FieldTag { OriginalTag = 1111, NewTag = 1112, ConfirmTag = 1113 };
  static constexpr int kMaxLength = 17;
  static constexpr std::int64_t kServerFlagPasswordChangeDisabledAD = 0x400;
  static constexpr std::int64_t kServerFlagPasswordChangeDisabledLimit = 0x1000000;
  static constexpr std::int64_t kPasswordErrorCodeWrongOriginal = 400;
  static constexpr double kStepSeconds = 1.0;

  ModifyPasswordViewController(data::RememberedPassword& rememberedPassword, platform::Preferences& preferences,
                               QWidget* parent = nullptr);
  ~ModifyPasswordViewController() override;

  // The tip key for the server's flag bits (the second flag wins), or none.
  static const char* disabledTipFor(std::int64_t serverFlag);

  ui::TextField* field(FieldTag tag) const;
  ui::Button* finishPickButton() const { return finishPickButton_; }
  ui::Label* tipLabel() const { return tipLabel_; }
  bool isRequestPending() const { return pending_; }

  void saveBtnPressed();
  void setDisabledModifyPassword(const QString& tip);

  // ui::Screen
  void viewDidLoad() override;
  void viewWillDisappear(bool animated) override;
  // A password typed into any field would go unsent: Escape stays.
  bool leavingLosesEdit() const override;

  // ui::TextFieldDelegate
  bool shouldChangeCharactersInRange(ui::TextField& field, int location, int length,
                                     const QString& replacement) override;
  bool textFieldShouldReturn(ui::TextField& field) override;

 protected:
  void layoutSubviews() override;

 private:
  void savePassword(const std::string& oldPassword, const std::string& newPassword);
  void showPrompt(const char* messageKey);
  void requestEnded(bool succeeded, const char* errorKey);
  bool isTopScreen() const;

  data::RememberedPassword& rememberedPassword_;
  platform::Preferences& preferences_;
  std::array<ui::TextField*, 3> fields_{};
  // Fields the person typed into: an untouched field holds no text at all.
  std::array<bool, 3> touched_{};
  ui::Button* finishPickButton_ = nullptr;
  ui::Label* tipLabel_ = nullptr;
  bool disabled_ = false;
  bool pending_ = false;
};

}  // namespace screens
