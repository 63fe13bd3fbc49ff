#pragma once
#include <QtGlobal>
#include <cstdint>
#include <string>
#include <vector>

#include "data/ImageDecoder.h"
#include "platform/NotificationCenter.h"
#include "screens/contacts/SearchContactsResultModel.h"
#include "ui/GuardedDelegate.h"
#include "ui/Image.h"
#include "ui/Screen.h"
#include "ui/TableView.h"
#include "ui/TextField.h"

namespace ui {
class Button;
class View;
}  // namespace ui

namespace screens {

class SearchContactsResultViewController;

// What the search overlay tells the picker. Every method is optional.
class SearchResultDelegate {
 public:
  virtual ~SearchResultDelegate() = default;
  // Either "Cancle" button.
  virtual void cancelButtonAction() {}
  // The bottom "Cancle", after cancelButtonAction.
  virtual void searchResult(SearchContactsResultViewController&) {}
  // "Confirm" with the ticked people in tick order.
  virtual void searchResultSureButtonclicked(SearchContactsResultViewController&,
                                             const SearchContactsResultModel::People& /*ticked*/) {}
};

// The member picker's search overlay, presented over the whole window: its
// own search field searches the server's directory as the user types
// ("SHO", 0.5 s after the last change) or on Return ("SHU", classed by the
// first character, with a notice that gives up after 12 s), lists the
// people found with their presence, lets the user tick them and hands the
// ticks back to the picker. Leaving by a button dismisses it.
class SearchContactsResultViewController : public ui::Screen,
                                           public ui::TableViewDataSource,
                                           public ui::TableViewDelegate,
                                           public ui::TextFieldDelegate {
  Q_OBJECT
 public:
  struct Services {
    platform::NotificationCenter& notifications;
    std::function<ui::Image(const data::ImageRef&)> picture;
  };
  static constexpr double kSearchDelay = 0.5;
  static constexpr double kRedrawDelay = 0.15;
  static constexpr double kReturnSearchTimeout = 12;

  // `unpickable`: the picker's rule; those people show no check box.
  // `picks`: the picker's ticks, shown and changed here (the overlay keeps
  // its own without it).
  SearchContactsResultViewController(Services services, std::string groupID,
                                     std::function<bool(const data::QZUser&)> unpickable = {},
                                     std::shared_ptr<PickedPeople> picks = {}, QWidget* parent = nullptr);
  ~SearchContactsResultViewController() override;

  void setDelegate(SearchResultDelegate* delegate) { delegate_ = delegate; }
  const std::string& groupIDStr() const { return groupIDStr_; }
  const SearchContactsResultModel& model() const { return model_; }
  ui::TextField* searchField() const { return testTf_; }
  ui::Button* topCancelButton() const { return cancleBtn_; }
  ui::Button* finishPickButton() const { return finishPickButton_; }
  ui::Button* canclePickButton() const { return canclePickButton_; }
  ui::TableView* tableView() const { return tabView_; }
  bool isRedrawPending() const { return pendingRedraw_ != 0; }

  // The row's tick (its clear button over the whole row).
  void checkBtnClick(int row);
  void topCancel();
  void bottomCancel();
  void confirm();

  // Life cycle
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // TableViewDataSource / TableViewDelegate
  int numberOfRowsInSection(ui::TableView& table, int section) override;
  ui::TableViewCell* cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
  double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 60; }
  // Space or Return on a person's row (a tap lands on the row's clear
  // button) ticks as the tap does; someone who cannot be picked, nothing.
  void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
  // A found person by account: the focus stays on them as presence moves the results.
  QString identityOfRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
  void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;

  // TextFieldDelegate
  void textFieldDidBeginEditing(ui::TextField& field) override;
  bool textFieldShouldReturn(ui::TextField& field) override;

 protected:
  void layoutSubviews() override;
  // Escape leaves as the top "Cancle" does, wherever the focus is in the
  // overlay (or nowhere, after a tick took it from the field).
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void textChanged(const QString& text);
  void searchFinished(const platform::Notification& n);
  void returnSearchFinished(const platform::Notification& n);
  void presenceChanged(const platform::Notification& n);
  void detailsArrived(const platform::Notification& n);
  void avatarArrived(const platform::Notification& n);
  void reloadRowOfAccount(const std::string& account);
  // Draws the results as the model holds them now.
  void redrawResults();
  void leave();

  Services services_;
  std::string groupIDStr_;
  SearchContactsResultModel model_;
  // The results as the table last drew them: presence moves the model's at
  // once and the table a burst later, and a tick in between goes to the
  // person whose row was tapped.
  SearchContactsResultModel::People shown_;
  // The picker, which may go first (its group dissolved, say).
  ui::GuardedDelegate<SearchResultDelegate> delegate_;
  std::vector<platform::ObserverToken> observers_;
  quint64 pendingSearch_ = 0;
  // The ticket of the newest typed search (0: none, or a Return-key search
  // replaced it); only its reply is shown.
  std::uint64_t searchTicket_ = 0;
  quint64 pendingRedraw_ = 0;
  quint64 returnTimeout_ = 0;
  bool settingText_ = false;
  bool leaving_ = false;
  ui::View* topBar_ = nullptr;
  ui::TextField* testTf_ = nullptr;
  ui::Button* cancleBtn_ = nullptr;
  ui::TableView* tabView_ = nullptr;
  ui::View* bottomBar_ = nullptr;
  ui::Button* finishPickButton_ = nullptr;
  ui::Button* canclePickButton_ = nullptr;
};

}  // namespace screens
