/*
 * Classifies Return-key search text and carries the overlay model's text, lookup and tick rules.
 * Ticks go to the shared `PickedPeople`, so a toggle here changes what the picker's own list
 * shows.
 */
#include "screens/contacts/SearchContactsResultModel.h"

#include <QList>
#include <QString>

namespace screens {

namespace {

// The first character of a UTF-8 text; none for an empty one (broken bytes
// read as U+FFFD, which has no class).
std::optional<char32_t> firstCodePoint(std::string_view text) {
  // Qt decodes the UTF-8 into whole code points, so a multi-byte first character is tested as one
  // value.
  const QList<uint> codes = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toUcs4();
  if (codes.isEmpty()) return std::nullopt;
  return static_cast<char32_t>(codes.front());
}

}  // namespace

std::optional<std::string> searchTextClass(std::string_view text) {
  const auto first = firstCodePoint(text);
  if (!first) return std::nullopt;
  // The tests run in this order on the first code point: "7abc" gives "NSNumber", U+5F20 gives
  // "Chinese", "b" gives "PinYin", and "é" (U+00E9) gives none.
  if (*first >= U'0' && *first <= U'9') return "NSNumber";
  if (*first >= 0x4E00 && *first <= 0x9FFF) return "Chinese";
  if (*first >= U'A' && *first <= U'z') return "PinYin";
  return std::nullopt;
}

bool SearchContactsResultModel::textChanged(const std::string& text) {
  // Empty text keeps the last search's text, which textFieldDidBeginEditing puts back into the
  // field.
  if (text.empty()) return false;
  currentText_ = text;
  return true;
}

std::optional<std::size_t> SearchContactsResultModel::indexOfAccount(const std::string& account) const {
  const auto& shown = results();
  for (std::size_t i = 0; i < shown.size(); ++i)
    if (shown[i] && shown[i]->userAccount.value_or("") == account) return i;
  return std::nullopt;
}

bool SearchContactsResultModel::isTicked(const data::QZUser& person) const { return picks_->contains(person); }

bool SearchContactsResultModel::toggle(std::size_t index) {
  const auto& shown = results();
  return index < shown.size() && toggle(shown[index]);
}

bool SearchContactsResultModel::toggle(const std::shared_ptr<data::QZUser>& person) {
  if (!person) return false;
  // Anyone held can be unticked, even someone unpickable; only ticking checks the picker's rule.
  if (isTicked(*person)) {
    picks_->remove(*person);
    return false;
  }
  if (!isTickable(*person)) return false;
  picks_->add(person);
  return true;
}

}  // namespace screens
