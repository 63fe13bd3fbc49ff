/*
 * Builds the two search requests: RequestSHO sends its search text with a fixed "1", and
 * RequestSHU carries the account, the user name and a "Where" condition as properties.
 * searchCondition makes that condition by passing the search text through sqlLiteralText and
 * pasting the result into prefix-match clauses, so the text stays inside its literals.
 */
#include "core/SearchRequests.h"

#include "core/RequestFields.h"
#include "core/Verbs.h"

namespace core {

RequestSHO::RequestSHO(const std::string& searchText, const std::string& /*flag*/) {
  kvxCmd = makeCommand(verbs::kSHO, {searchText, "1"});
}

RequestSHU::RequestSHU(const std::string& account, const std::string& userName, const std::string& condition) {
  kvxCmd = makeCommand(verbs::kSHU);
  kvxCmd.dicProperty[props::kUserName] = userName;
  kvxCmd.dicProperty[props::kLoginName] = account;
  kvxCmd.dicProperty[props::kWhere] = condition;
  putPlatform(kvxCmd);
}

// Example: "O'Neil" becomes "O''Neil"; a tab, DEL or the pair C2 85 is dropped, while C2 A9 is
// kept whole. Dropping both bytes of a C1 pair keeps the output valid UTF-8 when the input was.
std::string RequestSHU::sqlLiteralText(std::string_view searchText) {
  std::string out;
  out.reserve(searchText.size());
  for (std::size_t i = 0; i < searchText.size(); ++i) {
    auto c = static_cast<unsigned char>(searchText[i]);
    if (c < 0x20 || c == 0x7F) continue;  // NUL and the other C0 controls, DEL
    // C1 controls U+0080..U+009F are C2 80..C2 9F in UTF-8.
    if (c == 0xC2 && i + 1 < searchText.size()) {
      auto next = static_cast<unsigned char>(searchText[i + 1]);
      if (next >= 0x80 && next <= 0x9F) {
        ++i;
        continue;
      }
    }
    // A doubled quote is how an SQL literal holds a quote, so the text's own quotes never end the
    // literal.
    if (c == '\'') out += '\'';
    out += static_cast<char>(c);
  }
  return out;
}

std::string RequestSHU::searchCondition(std::string_view searchText, std::string_view stringType) {
  const std::string t = sqlLiteralText(searchText);
  // The blanks, and their absence, are part of the form the server expects.
  if (stringType == kPhoneSearchType)
    return "(Col_o_Phone like  '" + t + "%%' or Col_h_phone like '" + t + "%%' or Col_Mobile like  '" + t + "%%')";
  return "(hs_User.Col_LoginName like '" + t + "%%' or hs_User.Col_Name like'" + t +
         "%%'or hs_User.Col_FirstSpell like'" + t + "%%'or hs_User.Col_AllSpell like'" + t + "%%')";
}

}  // namespace core
