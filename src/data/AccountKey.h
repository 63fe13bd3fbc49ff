#pragma once
#include <string>
#include <string_view>

#include "data/RecordTypes.h"

namespace data {

// The one rule by which accounts are compared and keyed everywhere (the own
// account, senders, directory users, stored rows): lower case by Unicode's
// rules (root locale), so "ÄLICE" and "älice" are the same account. The own
// account's folder and database have always been named by this same rule.
std::string accountKey(std::string_view account);

// Both present, not empty, and the same account by `accountKey`.
bool sameAccount(const OptionalText& a, const OptionalText& b);

}  // namespace data
