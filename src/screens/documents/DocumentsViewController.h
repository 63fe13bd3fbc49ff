#pragma once
#include <QtGlobal>
#include <string>

#include "core/DocumentManager.h"
#include "platform/NotificationCenter.h"
#include "screens/documents/DocumentBrowserLevel.h"
#include "ui/Screen.h"
#include "ui/TableView.h"

namespace screens {

// One level of the document browser: the top level (the documents tab's
// root) with the public and the personal side, a side's roots, or a
// folder's sub-folders and files. A readable folder opens the next level; a
// file the user may download opens its details. Listings come from the
// document client; a folder's listing is shown only by that folder's level.
class DocumentsViewController : public ui::Screen, public ui::TableViewDataSource, public ui::TableViewDelegate {
  Q_OBJECT
 public:
  static constexpr double kRowHeight = 60;
  // A listing that has not come after this long shows "Request failed".
  static constexpr double kRequestTimeout = 12;
  static constexpr double kFailureNoticeSeconds = 1.5;

  DocumentsViewController(std::string dodID, std::string name, std::string clsID, std::string parentAce,
                          bool isPersonDoc, platform::NotificationCenter& notifications, QWidget* parent = nullptr);
  ~DocumentsViewController() override;

  const DocumentBrowserLevel& level() const { return level_; }
  const std::string& dodID() const { return level_.documentObjID(); }
  bool isPersonDoc() const { return level_.isPersonDoc(); }
  ui::TableView* tableView() const { return tableView_; }
  bool isObservingListings() const { return static_cast<bool>(listingObserver_); }

  // The handler of a folder listing (an empty folder says "This folder is empty").
  void test(const core::DocumentItemList& items);
  // A listing of `objID` will not come: this level's says "Request failed" now.
  void listingFailed(const std::string& objID);
  // The root listing will not come: a root level says "Request failed" now.
  void rootListingFailed();

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidDisappear(bool animated) override;

  int numberOfRowsInSection(ui::TableView& table, int section) override;
  ui::TableViewCell* cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
  double heightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
  void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;

 protected:
  void layoutSubviews() override;

 private:
  // Shows the level's listing, or the empty-folder line.
  void showListed();
  void requestListing();
  // The waiting notice over this level, if still shown, becomes "Request
  // failed" (or the server's refusal of the login, with its code), which the
  // empty level then keeps showing.
  void showRequestFailed();
  void push(ui::Screen* screen);

  DocumentBrowserLevel level_;
  platform::NotificationCenter& notifications_;
  ui::TableView* tableView_ = nullptr;
  platform::ObserverToken listingObserver_;
  platform::ObserverToken failureObserver_;
  platform::ObserverToken rootFailureObserver_;
  core::DocumentManager::ResponseBlockToken rootsCallback_;
};

}  // namespace screens
