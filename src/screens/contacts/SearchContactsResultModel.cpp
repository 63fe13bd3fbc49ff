#include "screens/contacts/SearchContactsResultModel.h"

#include <algorithm>

#include "platform/Text.h"

namespace screens {

namespace {

// The first code point of a UTF-8 text; none for an empty or broken one.
std::optional<char32_t> firstCodePoint(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const auto lead = static_cast<unsigned char>(text[0]);
  if (lead < 0x80) return lead;
  int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (length == 0 || text.size() < static_cast<std::size_t>(length)) return std::nullopt;
  char32_t code = lead & (0x3F >> (length - 1));
  for (int i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[static_cast<std::size_t>(i)]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    code = (code << 6) | (next & 0x3F);
  }
  return code;
}

bool sameAccount(const data::QZUser& a, const data::QZUser& b) {
  return platform::toLowerAscii(a.userAccount.value_or("")) == platform::toLowerAscii(b.userAccount.value_or(""));
}

}  // namespace

std::optional<std::string> searchTextClass(std::string_view text) {
  const auto first = firstCodePoint(text);
  if (!first) return std::nullopt;
  if (*first >= U'0' && *first <= U'9') return "NSNumber";
  if (*first >= 0x4E00 && *first <= 0x9FFF) return "Chinese";
  if (*first >= U'A' && *first <= U'z') return "PinYin";
  return std::nullopt;
}

bool SearchContactsResultModel::textChanged(const std::string& text) {
  confirmEnabled_ = false;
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

bool SearchContactsResultModel::isTicked(const data::QZUser& person) const {
  return std::any_of(ticks_.begin(), ticks_.end(), [&](const auto& t) { return t && sameAccount(*t, person); });
}

bool SearchContactsResultModel::toggle(std::size_t index) {
  const auto& shown = results();
  if (index >= shown.size() || !shown[index]) return false;
  const auto& person = shown[index];
  bool ticked = false;
  if (isTicked(*person)) {
    std::erase_if(ticks_, [&](const auto& t) { return t && sameAccount(*t, *person); });
  } else if (isTickable(*person)) {
    ticks_.push_back(person);
    ticked = true;
  }
  confirmEnabled_ = !ticks_.empty();
  return ticked;
}

}  // namespace screens
