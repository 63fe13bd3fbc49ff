// The contact ordering procedures, as tables of lists and the order each
// procedure leaves them in.
#include "data/ContactOrderRules.h"

#include <gtest/gtest.h>

#include "core/KvxBaseFun.h"
#include "data/DirectoryCodes.h"

#include <random>
#include <string>
#include <vector>

namespace {

using data::ContactOrderRule;
using data::PersonExchangeSort;
using data::UnitOrderRule;
using data::UserOnlineRule;
using Ids = std::vector<std::string>;

struct Person {
  std::string id;
  std::uint64_t code;
  std::optional<std::string> index;
};

data::UserRefList people(const std::vector<Person>& list) {
  data::UserRefList out;
  for (const auto& p : list) {
    auto user = std::make_shared<data::QZUser>();
    user->userID = p.id;
    user->userAccount = "u" + std::to_string(out.size());  // tells equal keys apart
    user->userOnlineStatus = p.code;
    user->itemIndex = p.index;
    out.push_back(user);
  }
  return out;
}

Ids idsInOrder(const data::UserRefList& list) {
  Ids ids;
  for (const auto& p : list) ids.push_back(p->userID.value_or("-"));
  return ids;
}

Ids accountsInOrder(const data::UserRefList& list) {
  Ids accounts;
  for (const auto& p : list) accounts.push_back(p->userAccount.value_or("-"));
  return accounts;
}

struct Unit {
  std::string id;
  std::optional<std::string> index;
};

data::OrgRefList units(const std::vector<Unit>& list) {
  data::OrgRefList out;
  for (const auto& u : list) {
    auto org = std::make_shared<data::EnterpriseOrg>();
    org->orgID = u.id;
    org->ItemIndex = u.index;
    out.push_back(org);
  }
  return out;
}

Ids idsInOrder(const data::OrgRefList& list) {
  Ids ids;
  for (const auto& u : list) ids.push_back(u->orgID.value_or("-"));
  return ids;
}

TEST(ContactOrderRules, OnlineRuleCountsZeroOneAndFourAsOffline) {
  for (std::uint64_t code : {0u, 1u, 4u}) EXPECT_FALSE(UserOnlineRule::isOnline(code)) << code;
  for (std::uint64_t code : {2u, 3u, 5u, 6u, 100u}) EXPECT_TRUE(UserOnlineRule::isOnline(code)) << code;
}

TEST(ContactOrderRules, UnitsByIndexNumberThenIdNumber) {
  struct Case {
    const char* what;
    std::vector<Unit> in;
    Ids out;
  };
  const Case cases[] = {
      {"numbers, not texts", {{"1_2", "10"}, {"2_2", "2"}}, {"2_2", "1_2"}},
      {"equal index: by ID number", {{"20_2", "1"}, {"3_2", "1"}}, {"3_2", "20_2"}},
      {"texts that are no numbers count as 0", {{"5_2", "7"}, {"6_2", "abc"}, {"7_2", std::nullopt}},
       {"6_2", "7_2", "5_2"}},
      {"same number, other texts: never exchanged", {{"9_2", "01"}, {"2_2", "1"}}, {"9_2", "2_2"}},
      {"three levels", {{"30_2", "2"}, {"4_2", "2"}, {"8_2", "1"}, {"12_2", "3"}}, {"8_2", "4_2", "30_2", "12_2"}},
  };
  for (const Case& c : cases) {
    auto list = units(c.in);
    UnitOrderRule::sort(list);
    EXPECT_EQ(idsInOrder(list), c.out) << c.what;
  }
}

TEST(ContactOrderRules, PeopleByPresenceIndexAndNumber) {
  struct Case {
    const char* what;
    std::vector<Person> in;
    Ids exchange;  // PersonExchangeSort
    Ids contact;   // ContactOrderRule
  };
  const Case cases[] = {
      {"item index 2 before 10", {{"1_1", 5, "10"}, {"2_1", 5, "2"}}, {"2_1", "1_1"}, {"2_1", "1_1"}},
      {"equal index: 9_1 before 15_1", {{"15_1", 5, "3"}, {"9_1", 5, "3"}}, {"9_1", "15_1"}, {"9_1", "15_1"}},
      {"online index 5 before offline index 1", {{"1_1", 0, "1"}, {"2_1", 5, "5"}}, {"2_1", "1_1"}, {"2_1", "1_1"}},
      {"several online codes: the exchange leaves them, the split sorts them",
       {{"3_1", 6, "2"}, {"1_1", 5, "1"}, {"2_1", 0, "1"}},
       {"3_1", "1_1", "2_1"},
       {"1_1", "3_1", "2_1"}},
      // Of two different offline codes each goes after the other: the
      // procedure's result is not a sorted order.
      {"two offline codes", {{"1_1", 0, "1"}, {"2_1", 1, "1"}}, {"2_1", "1_1"}, {"1_1", "2_1"}},
      {"same number, other index texts: left as they are", {{"4_1", 5, "01"}, {"3_1", 5, "1"}}, {"4_1", "3_1"},
       {"3_1", "4_1"}},
  };
  for (const Case& c : cases) {
    auto a = people(c.in);
    PersonExchangeSort::sort(a);
    EXPECT_EQ(idsInOrder(a), c.exchange) << c.what;
    auto b = people(c.in);
    ContactOrderRule::sort(b);
    EXPECT_EQ(idsInOrder(b), c.contact) << c.what;
  }
}

TEST(ContactOrderRules, EqualKeysKeepTheOrderOfTheExchangeStep) {
  // Two offline people with the same index and number: the exchange step
  // swaps them (different offline codes) and the last steps keep that.
  auto list = people({{"5_1", 0, "1"}, {"05_1", 1, "1"}, {"6_1", 3, "1"}});
  ContactOrderRule::sort(list);
  EXPECT_EQ(idsInOrder(list), (Ids{"6_1", "05_1", "5_1"}));
  auto [online, offline] = ContactOrderRule::sortedTempUsers(people({{"1_1", 2, "1"}, {"2_1", 4, "1"}, {"3_1", 7, "1"}}));
  EXPECT_EQ(idsInOrder(online), (Ids{"1_1", "3_1"}));
  EXPECT_EQ(idsInOrder(offline), (Ids{"2_1"}));
}

TEST(ContactOrderRules, ContactOrderIsTheThreeStepsOnAnyList) {
  // Random lists with many equal keys and every kind of code: the rule as
  // built gives exactly the steps run one after the other.
  std::mt19937 random(7);
  const std::uint64_t codes[] = {0, 1, 2, 4, 5};
  for (int round = 0; round < 200; ++round) {
    std::vector<Person> in;
    const int n = 1 + round % 23;
    for (int i = 0; i < n; ++i) {
      const int id = static_cast<int>(random() % 6);
      in.push_back({(random() % 2 ? "0" : "") + std::to_string(id) + "_1", codes[random() % 5],
                    std::to_string(random() % 3)});
    }
    auto built = people(in);
    ContactOrderRule::sort(built);
    auto steps = people(in);
    PersonExchangeSort::sort(steps);
    auto [online, offline] = ContactOrderRule::sortedTempUsers(steps);
    ContactOrderRule::sortedByItemIndexAndUserID(online);
    ContactOrderRule::sortedByItemIndexAndUserID(offline);
    online.insert(online.end(), offline.begin(), offline.end());
    ASSERT_EQ(accountsInOrder(built), accountsInOrder(online)) << "round " << round;
  }
}

// The exchange step worded as it is written: for each position, every later
// entry that must come before the one there is swapped in.
void exchangeStepByStep(data::UserRefList& list) {
  auto number = [](const std::optional<std::string>& t) { return t ? core::KvxBaseFun::integerValue(*t) : 0; };
  auto idNumber = [](const std::optional<std::string>& t) {
    return t ? core::KvxBaseFun::integerValue(data::serverIdPart(*t)) : 0;
  };
  auto goesAfter = [&](const data::QZUser& a, const data::QZUser& b) {
    if (a.userOnlineStatus != b.userOnlineStatus) return !UserOnlineRule::isOnline(a);
    if (a.itemIndex != b.itemIndex) return number(a.itemIndex) > number(b.itemIndex);
    return a.userID != b.userID && idNumber(a.userID) > idNumber(b.userID);
  };
  for (std::size_t i = 0; i + 1 < list.size(); ++i)
    for (std::size_t j = i + 1; j < list.size(); ++j)
      if (goesAfter(*list[i], *list[j])) std::swap(list[i], list[j]);
}

TEST(ContactOrderRules, TheExchangeStepIsTheProcedureOnAnyList) {
  // Random lists: runs of one offline code and mixed ones, several online
  // codes, people sharing index and number, lists long and short; and lists
  // where two texts read as one number ("01" and "1", no index and "0").
  std::mt19937 random(11);
  const std::uint64_t codes[] = {0, 1, 4, 2, 5, 6};
  for (int round = 0; round < 400; ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    const bool awkwardTexts = round % 4 == 3;
    const int n = 1 + static_cast<int>(random() % (round % 10 == 0 ? 300 : 40));
    const int codeCount = 1 + round % 6;
    const int offlineRun = 1 + static_cast<int>(random() % 8);  // how long one code tends to last
    std::vector<Person> in;
    std::uint64_t code = codes[random() % codeCount];
    for (int i = 0; i < n; ++i) {
      if (random() % offlineRun == 0) code = codes[random() % codeCount];
      const int index = static_cast<int>(random() % 4);
      std::optional<std::string> indexText = std::to_string(index);
      if (awkwardTexts && random() % 5 == 0) indexText = index == 0 ? std::nullopt : std::optional("0" + *indexText);
      in.push_back({std::to_string(random() % 9) + "_1", code, indexText});
    }
    auto built = people(in);
    PersonExchangeSort::sort(built);
    auto literal = people(in);
    exchangeStepByStep(literal);
    ASSERT_EQ(accountsInOrder(built), accountsInOrder(literal));
  }
}

}  // namespace
