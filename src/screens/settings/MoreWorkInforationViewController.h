#pragma once
#include <QString>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "ui/Screen.h"
#include "ui/TextField.h"

namespace ui {
class Button;
}

namespace screens {

// The own work information: the department (shown, not editable), position,
// office and mobile telephone and e-mail, sent together in one "CHI" after
// the telephone numbers were checked to be digits only (or empty). Typing
// ";" or "=" into a field is refused with an alert, so no value can rewrite
// another field of the infos; a department from the server holding either is
// left out of them. Confirm stays disabled while the request is pending; a
// refusal or no reply shows an error notice and enables it again.
class MoreWorkInforationViewController : public ui::Screen, public ui::TextFieldDelegate {
  Q_OBJECT
 public:
  enum Row { Department = 0, Position, OfficePhone, MobilePhone, Email, RowCount };

  explicit MoreWorkInforationViewController(QWidget* parent = nullptr);
  ~MoreWorkInforationViewController() override;

  // "^[0-9]+$": ASCII digits only, at least one.
  static bool jugdeNumberWithString(const QString& text);
  // The "CHI" infos for the five values in row order; a value holding ";"
  // or "=" is left out.
  static std::string infosFor(const std::array<std::string, RowCount>& values);

  ui::TextField* field(Row row) const { return fields_[row]; }
  ui::Button* bottomButton() const { return bottomButton_; }
  void sureBtnClick();

  // ui::Screen
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // ui::TextFieldDelegate
  bool shouldChangeCharactersInRange(ui::TextField& field, int location, int length,
                                     const QString& replacement) override;
  bool textFieldShouldReturn(ui::TextField& field) override;

 protected:
  void layoutSubviews() override;

 private:
  void reloadValues();
  void requestEnded(bool succeeded);
  bool isTopScreen() const;

  std::array<ui::TextField*, RowCount> fields_{};
  ui::Button* bottomButton_ = nullptr;
  bool pending_ = false;
};

}  // namespace screens
