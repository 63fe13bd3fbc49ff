#pragma once
#include <QMetaObject>
#include <QString>
#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "data/ImageDecoder.h"
#include "ui/Image.h"
#include "ui/Screen.h"
#include "ui/TableView.h"
#include "ui/TextField.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

namespace screens {

class BussinessWorkEditedCell;

// The own work information: a header with the own avatar and name, then
// the department (shown, not editable), position, office and mobile
// telephone and e-mail as labelled field rows, sent together in one "CHI"
// after the telephone numbers were checked to be digits only (or empty).
// Typing ";" or "=" into a field is refused with an alert, so no value can
// rewrite another field of the infos; a department from the server holding
// either is left out of them. Confirm stays disabled while the request is
// pending; a refusal or no reply shows an error notice and enables it again.
// The view stays where it is while a field is edited: the desktop has no
// on-screen keyboard that could cover the rows, so only the editing state
// is kept.
class MoreWorkInforationViewController : public ui::Screen,
                                         public ui::TableViewDataSource,
                                         public ui::TableViewDelegate,
                                         public ui::TextFieldDelegate {
  Q_OBJECT
 public:
  enum Row { Department = 0, Position, OfficePhone, MobilePhone, Email, RowCount };
  static constexpr int kRowHeight = 40;
  static constexpr int kHeaderHeight = 90;

  // `picture` makes the directory's avatar images into pictures; none shows
  // the default avatar.
  explicit MoreWorkInforationViewController(std::function<ui::Image(const data::ImageRef&)> picture = {},
                                            QWidget* parent = nullptr);
  ~MoreWorkInforationViewController() override;

  // "^[0-9]+$": ASCII digits only, at least one.
  static bool jugdeNumberWithString(const QString& text);
  // The "CHI" infos for the five values in row order; a value holding ";"
  // or "=" is left out.
  static std::string infosFor(const std::array<std::string, RowCount>& values);

  BussinessWorkEditedCell* cell(Row row) const;
  ui::TextField* field(Row row) const;
  ui::Button* bottomButton() const { return bottomButton_; }
  ui::ImageView* avaterImageView() const { return avaterImageView_; }
  ui::Label* nameLabel() const { return nameLabel_; }
  ui::TableView* tableView() const { return tableView_; }
  bool isFirst() const { return isFirst_; }
  void sureBtnClick();

  // ui::Screen
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  // A field that no longer reads as the own record would go unsent: Escape stays.
  bool leavingLosesEdit() const override;

  // ui::TableViewDataSource, ui::TableViewDelegate
  int numberOfRowsInSection(ui::TableView&, int) override { return RowCount; }
  ui::TableViewCell* cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
  double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return kRowHeight; }
  void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;

  // ui::TextFieldDelegate
  bool textFieldShouldBeginEditing(ui::TextField& field) override;
  bool shouldChangeCharactersInRange(ui::TextField& field, int location, int length,
                                     const QString& replacement) override;
  bool textFieldShouldReturn(ui::TextField& field) override;

 protected:
  void layoutSubviews() override;

 private:
  void showHeader();
  void keyboardWillHide();
  void requestEnded(bool succeeded);
  bool isTopScreen() const;

  std::function<ui::Image(const data::ImageRef&)> picture_;
  ui::ImageView* avaterImageView_ = nullptr;
  ui::Label* nameLabel_ = nullptr;
  ui::TableView* tableView_ = nullptr;
  ui::Button* bottomButton_ = nullptr;
  bool pending_ = false;
  bool isFirst_ = false;
  QMetaObject::Connection keyboardHidden_;
};

}  // namespace screens
