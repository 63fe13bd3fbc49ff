#pragma once
#include <QDate>
#include <QString>
#include <functional>
#include <string>

#include "data/ImageDecoder.h"
#include "ui/ActionSheet.h"
#include "ui/Image.h"
#include "ui/Screen.h"
#include "ui/TableView.h"

namespace ui {
class Button;
class DatePicker;
class View;
}  // namespace ui

namespace screens {

// The own account, name, sex and birthday; the sex (an action sheet) and
// the birthday (a date panel between 1900-01-01 and the day the screen
// opened, a typed date or a day of its calendar, all inside the window)
// each go to the server in one "CHI"; "More Information" opens the
// work information editor. The own record takes the value that was sent
// when the reply comes, whatever screen is on top then; a refusal or no
// reply shows an error notice.
class ModifyPersoninformationViewController : public ui::Screen,
                                              public ui::TableViewDataSource,
                                              public ui::TableViewDelegate,
                                              public ui::ActionSheetDelegate {
  Q_OBJECT
 public:
  enum Row { AccountRow = 0, NameRow, SexRow, BirthdayRow, MoreRow, RowCount };
  static constexpr const char* kCellIdentifier = "ModifyPersoninformationTableViewCell";

  // `picture` makes avatars into pictures for the work information editor.
  explicit ModifyPersoninformationViewController(std::function<ui::Image(const data::ImageRef&)> picture = {},
                                                 QWidget* parent = nullptr);
  ~ModifyPersoninformationViewController() override;

  // "男" for 1, "女" for 2, "--" otherwise.
  static QString sexText(int sex);

  ui::TableView* tableView() const { return tableView_; }
  ui::DatePicker* datePicker() const { return datePicker_; }
  ui::View* datePanel() const { return bottomBgView_; }
  bool isBgViewHidden() const { return isBgViewHidden_; }
  bool isRequestPending() const { return pending_ > 0; }

  void sureBtnClick();
  void cancleBtnClick();

  // ui::Screen
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  // Escape closes the birthday panel while it shows the day it opened
  // with; a day chosen or typed in it stays until Confirm or Cancel.
  bool closeOpenPartOnEscape() override;
  bool leavingLosesEdit() const override;

  // ui::TableViewDataSource, ui::TableViewDelegate
  int numberOfSectionsInTableView(ui::TableView&) override { return RowCount; }
  int numberOfRowsInSection(ui::TableView&, int) override { return 1; }
  ui::TableViewCell* cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
  double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 44; }
  double heightForHeaderInSection(ui::TableView&, int) override { return 0.1; }
  double heightForFooterInSection(ui::TableView&, int) override { return 13; }
  void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;

  // ui::ActionSheetDelegate
  void actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int buttonIndex) override;

 protected:
  void layoutSubviews() override;

 private:
  void showDatePanel(bool shown);
  // Sends one "key=value" piece; `apply` changes the own record on the reply.
  // A change made while another is pending waits its turn behind it.
  void send(const std::string& info, std::function<void()> apply);
  void requestEnded(bool succeeded);
  bool isTopScreen() const;

  std::function<ui::Image(const data::ImageRef&)> picture_;
  ui::TableView* tableView_ = nullptr;
  ui::View* bottomBgView_ = nullptr;
  ui::DatePicker* datePicker_ = nullptr;
  bool isBgViewHidden_ = true;
  // What the panel's field read when it opened.
  QString panelOpenedWith_;
  int pending_ = 0;  // changes sent and not yet ended
};

}  // namespace screens
