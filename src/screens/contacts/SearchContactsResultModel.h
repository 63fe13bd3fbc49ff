#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/QZUser.h"
#include "screens/contacts/ContactSearchResults.h"
#include "screens/contacts/PickedPeople.h"

namespace screens {

// The class of a Return-key search, by the text's first character: a digit
// "0" to "9" searches the phone columns ("NSNumber"), a CJK ideograph
// U+4E00 to U+9FFF is "Chinese", a character from "A" to "z" in code order
// is "PinYin"; anything else (or no text) has no class and searches the
// name columns.
std::optional<std::string> searchTextClass(std::string_view text);

// What the picker's search overlay decides, without widgets: the last text
// that started a search, the people found in the order shown (presence
// moves them), and the ticks in tick order. A person is ticked once,
// whichever search found them; people the picker cannot take are never
// ticked. The ticks are the picker's own set when it gives one, so people
// ticked in its list show ticked here and the reverse; "Confirm" is on
// while the set holds anyone.
class SearchContactsResultModel {
 public:
  using People = ContactSearchResults::UserList;

  explicit SearchContactsResultModel(std::function<bool(const data::QZUser&)> unpickable = {},
                                     std::shared_ptr<PickedPeople> picks = {})
      : unpickable_(std::move(unpickable)), picks_(picks ? std::move(picks) : std::make_shared<PickedPeople>()) {}

  // A change of the field's text; true when a search is due (text not empty).
  // The ticks stay.
  bool textChanged(const std::string& text);
  const std::string& currentText() const { return currentText_; }

  void setResults(const People& found) { results_.setResults(found); }
  const People& results() const { return results_.results(); }
  // A presence notice; true when a result moved.
  bool applyPresence(const data::QZUser& changed) { return results_.applyPresence(changed); }
  // The index of the first result with that account, if any.
  std::optional<std::size_t> indexOfAccount(const std::string& account) const;

  bool isTickable(const data::QZUser& person) const { return !unpickable_ || !unpickable_(person); }
  bool isTicked(const data::QZUser& person) const;
  // Ticks the result at `index` or takes its tick away; true when it is ticked afterwards.
  bool toggle(std::size_t index);
  // The same for a person found, wherever the results hold them now.
  bool toggle(const std::shared_ptr<data::QZUser>& person);
  const People& ticks() const { return picks_->people(); }
  bool isConfirmEnabled() const { return !picks_->empty(); }

 private:
  std::function<bool(const data::QZUser&)> unpickable_;
  std::string currentText_;
  ContactSearchResults results_;
  std::shared_ptr<PickedPeople> picks_;
};

}  // namespace screens
