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

// The directory's key of an address: the account before any "@domain", by
// `accountKey`. The server searches answer with "account@domain" where the
// directory's lists and presence notices name the plain account.
std::string directoryKey(std::string_view address);

// Both present, not empty, and the same account by `accountKey`.
bool sameAccount(const OptionalText& a, const OptionalText& b);

// Both present and the same account by `directoryKey`: "x" and "X@domain"
// name one person (a pick, a search result, a sender's address).
bool sameDirectoryAccount(const OptionalText& a, const OptionalText& b);

}  // namespace data
