// The contacts tab's server search: the search bar, the delay that waits
// for a pause in typing, and the results table laid over the pages.
#include "data/ConversationManager.h"
#include "screens/contacts/EnterpriseContactsViewController.h"
#include "ui/Delays.h"

namespace screens {

bool EnterpriseContactsViewController::searchBarShouldBeginEditing(ui::SearchBar&) {
  // The picker searches in its overlay, not in the bar's own results.
  if (!isGroupChoose_) return true;
  openSearchOverlay();
  return false;
}

void EnterpriseContactsViewController::openSearchOverlay() {
  if (searchOverlay_ || !pickState_) return;
  // The overlay ticks only whom the picker could take, in the picker's own
  // set of picks.
  MemberPickState* state = pickState_.get();
  QPointer<EnterpriseContactsViewController> self(this);
  auto* overlay = new SearchContactsResultViewController(
      {services_.notifications, services_.picture}, pickRequest_.groupID,
      [self, state](const data::QZUser& person) { return self && self->pickState_.get() == state && state->isUnpickable(person); },
      state->sharedPicks());
  overlay->setDelegate(this);
  searchOverlay_ = overlay;
  presentViewController(overlay, false);
}

void EnterpriseContactsViewController::searchBarTextDidBeginEditing(ui::SearchBar&) {
  isSearchTableview_ = true;
  showSearchResults(true);
}

void EnterpriseContactsViewController::searchBarTextDidEndEditing(ui::SearchBar&) { isSearchTableview_ = false; }

void EnterpriseContactsViewController::searchBarTextDidChange(ui::SearchBar&, const QString& text) {
  searchResults_.clear();
  searchText_ = text.toStdString();
  searchTicket_ = 0;
  if (pendingSearch_) ui::cancelDelayed(pendingSearch_);
  pendingSearch_ = ui::after(this, kSearchDelay, [this] {
    pendingSearch_ = 0;
    beginSearchUsers();
  });
  refreshSearchResult();
}

void EnterpriseContactsViewController::searchBarCancelButtonClicked(ui::SearchBar&) { showSearchResults(false); }

void EnterpriseContactsViewController::beginSearchUsers() {
  // Only the server is searched.
  if (!searchText_.empty())
    searchTicket_ = data::ConversationManager::sharedManager().searchUSersFromServerWithSearchText(searchText_);
}

void EnterpriseContactsViewController::refreshSearchResult() {
  shownResults_ = searchResults_.results();
  if (searchTable_) searchTable_->reloadData();
}

void EnterpriseContactsViewController::showSearchResults(bool shown) {
  if (!searchTable_) return;
  searchTable_->setVisible(shown);
  if (shown) searchTable_->raise();
}

}  // namespace screens
