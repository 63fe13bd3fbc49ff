/*
 * Checks that each request builder writes the exact text form stored in a golden table, plus a few
 * builder rules that a table row cannot show. A name-keyed table of builders adapts each PackParse
 * packet function or request class to one shared signature, taking a vector of optional strings
 * and giving a KvxCommand. One parameterised case runs per table entry and replays every row of
 * `request_commands.tsv` that names it. The remaining tests cover the verb and argument layout,
 * the quoting of the search condition, joining of information pairs, and the password length rule.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "core/AnnouncementRequests.h"
#include "core/ContactRequests.h"
#include "core/GroupRequests.h"
#include "core/PackParse.h"
#include "core/ProfileRequests.h"
#include "core/RequestOUT.h"
#include "core/SearchRequests.h"
#include "support/TempDir.h"

using namespace core;

namespace {

using Args = std::vector<std::optional<std::string>>;
using Builder = std::function<KvxCommand(const Args&)>;

std::string s(const Args& a, std::size_t i) { return a.at(i).value(); }
// Takes the three columns starting at `from`, each possibly absent, so a user-taking builder reads
// its own arguments from index 3 onward.
WireUser user(const Args& a, std::size_t from) { return WireUser{a.at(from), a.at(from + 1), a.at(from + 2)}; }

// Built once, on the first call, and shared by every case. Its keys are the builder names in
// column 1 of the vector table and also the instantiated test names.
const std::map<std::string, Builder>& builders() {
  static const std::map<std::string, Builder> table = {
      {"login", [](const Args& a) { return PackParse::loginPacket(s(a, 0), s(a, 1), s(a, 2), a.at(3)); }},
      {"loginOut", [](const Args&) { return PackParse::loginOut(); }},
      {"deptList", [](const Args& a) { return PackParse::deptListPacket(s(a, 0)); }},
      {"groupList", [](const Args&) { return PackParse::groupListPacket(); }},
      {"userList", [](const Args& a) { return PackParse::userListPacket(s(a, 0), s(a, 1)); }},
      {"userDetail", [](const Args& a) { return PackParse::userDeatilInfo(s(a, 0)); }},
      {"loginDocumentServer", [](const Args& a) { return PackParse::loginDocumentServer(s(a, 0), s(a, 1)); }},
      {"RequestOUT", [](const Args&) { return RequestOUT().kvxCmd; }},
      {"RequestLBD", [](const Args& a) { return RequestLBD(s(a, 0)).kvxCmd; }},
      {"RequestSBR", [](const Args& a) { return RequestSBR(s(a, 0), a.at(1), a.at(2)).kvxCmd; }},
      {"RequestRBD", [](const Args& a) { return RequestRBD(s(a, 0), a.at(1), a.at(2)).kvxCmd; }},
      {"RequestRDEV", [](const Args& a) { return RequestRDEV(s(a, 0)).kvxCmd; }},
      {"RequestLVF", [](const Args& a) { return RequestLVF(s(a, 0)).kvxCmd; }},
      {"RequestRREV", [](const Args& a) { return RequestRREV(s(a, 0), s(a, 1)).kvxCmd; }},
      {"RequestDLIM", [](const Args& a) { return RequestDLIM(s(a, 0), s(a, 1)).kvxCmd; }},
      {"RequestAUIX", [](const Args& a) { return RequestAUIX(user(a, 0), s(a, 3)).kvxCmd; }},
      {"RequestRUGO", [](const Args& a) { return RequestRUGO(user(a, 0), s(a, 3)).kvxCmd; }},
      {"RequestREMX", [](const Args& a) { return RequestREMX(user(a, 0), s(a, 3)).kvxCmd; }},
      {"RequestGVI", [](const Args& a) { return RequestGVI(s(a, 0)).kvxCmd; }},
      {"RequestRNEV", [](const Args& a) { return RequestRNEV(s(a, 0), s(a, 1)).kvxCmd; }},
      {"RequestGVS", [](const Args& a) { return RequestGVS(s(a, 0)).kvxCmd; }},
      {"RequestNEG", [](const Args& a) { return RequestNEG(s(a, 0), s(a, 1), s(a, 2)).kvxCmd; }},
      {"RequestrAUI", [](const Args& a) { return RequestrAUI(user(a, 0), a.at(3), a.at(4), s(a, 5)).kvxCmd; }},
      {"RequestRREM", [](const Args& a) { return RequestRREM(user(a, 0), a.at(3), a.at(4), s(a, 5)).kvxCmd; }},
      {"RequestRUS", [](const Args& a) { return RequestRUS(a).kvxCmd; }},
      {"RequestSHO", [](const Args& a) { return RequestSHO(s(a, 0), s(a, 1)).kvxCmd; }},
      {"RequestSHU",
       [](const Args& a) {
         // The search condition is built from arguments 2 and 3 (text and type) before it is
         // passed in, so the golden text also covers the condition's quoting.
         return RequestSHU(s(a, 0), s(a, 1), RequestSHU::searchCondition(s(a, 2), s(a, 3))).kvxCmd;
       }},
      {"RequestCHI", [](const Args& a) { return RequestCHI(s(a, 0), s(a, 1)).kvxCmd; }},
      {"RequestPSW", [](const Args& a) { return RequestPSW(s(a, 0), s(a, 1), s(a, 2)).kvxCmd; }},
      {"RequestUPF", [](const Args& a) { return RequestUPF(s(a, 0), s(a, 1), s(a, 2)).kvxCmd; }},
  };
  return table;
}

}  // namespace

// One case per builder or request class: every row of its vectors.
class RequestVectors : public ::testing::TestWithParam<std::string> {};

// Columns are: label, builder name, expected text, then arguments. Every row is checked for a
// known builder name, so a misspelt name fails every instance and is not silently skipped.
TEST_P(RequestVectors, WritesTheGoldenText) {
  const Builder& build = builders().at(GetParam());
  int matched = 0;
  for (const auto& r : testsupport::readTable("request_commands.tsv")) {
    ASSERT_GE(r.size(), 3u);
    ASSERT_TRUE(builders().count(r[1])) << "unknown builder " << r[1];
    if (r[1] != GetParam()) continue;
    SCOPED_TRACE(r[0]);
    Args args;
    for (std::size_t i = 3; i < r.size(); ++i)
      args.push_back(r[i] == "<none>" ? std::nullopt : std::optional<std::string>(r[i]));
    KvxCommand cmd = build(args);
    EXPECT_EQ(cmd.commandUTF8Encoding(false, PercentEscaping::Doubled), r[2]);
    ++matched;
  }
  // A builder with no row in the table would otherwise pass without checking anything.
  EXPECT_GT(matched, 0) << "no vector for " << GetParam();
}

// Follows the map's key order, so the cases are instantiated sorted by name.
std::vector<std::string> builderNames() {
  std::vector<std::string> names;
  for (const auto& [name, builder] : builders()) names.push_back(name);
  return names;
}

INSTANTIATE_TEST_SUITE_P(EveryBuilder, RequestVectors, ::testing::ValuesIn(builderNames()),
                         [](const auto& info) { return info.param; });

// The first argument `"9_4"` gives `"9"` at argument 2, the second gives `"1"` at argument 1, and
// the verb `LIM` is reached only through `GetMethod`.
TEST(RequestBuilders, BuiltCommandsKeepTheVerbOutOfTheParameters) {
  KvxCommand cmd = PackParse::userListPacket("9_4", "1");
  EXPECT_EQ(cmd.GetMethod(), "LIM");
  EXPECT_EQ(cmd.GetArg(1), "1");
  EXPECT_EQ(cmd.GetArg(2), "9");
  EXPECT_FALSE(cmd.isReceived);
}

// Rows are: label, user text, condition type, then the exact expected condition.
TEST(RequestBuilders, SearchConditionKeepsTheUserTextInsideItsLiterals) {
  auto rows = testsupport::readTable("search_conditions.tsv");
  ASSERT_FALSE(rows.empty());
  for (const auto& r : rows) {
    ASSERT_EQ(r.size(), 4u);
    SCOPED_TRACE(r[0]);
    EXPECT_EQ(RequestSHU::searchCondition(r[1], r[2]), r[3]);
  }
}

// A quote followed by another quote is taken as one escaped pair and skipped, so only lone quotes
// are counted. For `"'"`, a correctly doubled `''` adds nothing, leaving only the form's own
// quotes to match the count from the empty-text condition.
TEST(RequestBuilders, SearchConditionQuotesBalanceForAnyText) {
  // Whatever the user types, the condition holds exactly the form's own
  // literals: an even run of quotes inside each, nothing that ends one early.
  const std::string texts[] = {"'", "''", "a' or '1'='1", "x'); drop table hs_User; --", std::string("\x00'\x1f", 3),
                               "\xc2\x85'", "%'%"};
  for (const auto& text : texts) {
    for (const char* type : {"NSNumber", "PinYin"}) {
      std::string where = RequestSHU::searchCondition(text, type);
      std::string bare = RequestSHU::searchCondition("", type);
      // Removing the doubled quotes of the user's text leaves the form's own quotes.
      std::size_t quotes = 0, formQuotes = 0;
      for (std::size_t i = 0; i < where.size(); ++i) {
        if (where[i] != '\'') continue;
        if (i + 1 < where.size() && where[i + 1] == '\'') {
          ++i;
          continue;
        }
        ++quotes;
      }
      for (char c : bare) formQuotes += c == '\'';
      EXPECT_EQ(quotes, formQuotes) << text;
      // Control bytes such as the NUL and 0x1F in one of the texts must not reach the condition at
      // all.
      for (unsigned char c : where) EXPECT_GE(c, 0x20u) << text;
    }
  }
}

TEST(RequestBuilders, InformationTextJoinsPairs) {
  // Pairs are joined as `name=value` with `;` between them, in the given order and with no
  // trailing separator.
  EXPECT_EQ(RequestCHI::informationText({{"BIRTHDAY", "1990-01-02"}, {"SEX", "2"}}), "BIRTHDAY=1990-01-02;SEX=2");
  EXPECT_EQ(RequestCHI::informationText({{"NOTE", "hi"}}), "NOTE=hi");
}

// A 120-byte old password leaves no `OldPwd` property, while the short new password is still set.
TEST(RequestBuilders, PasswordsTooLongForTheCipherAreLeftOut) {
  RequestPSW request(std::string(120, 'x'), "new", "alice");
  EXPECT_FALSE(request.kvxCmd.dicProperty.count("OldPwd"));
  EXPECT_TRUE(request.kvxCmd.dicProperty.count("NewPwd"));
}
