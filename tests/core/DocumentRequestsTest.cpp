/*
 * Checks that each document request builds the exact wire text given in a table. Each row holds a
 * verb, its arguments joined by '|', and the expected text when encoded with no flag set and
 * percent escapes left unchanged. Every row is built and compared, and a failure names its row
 * number.
 */
#include <gtest/gtest.h>

#include "core/DocumentRequests.h"
#include "support/TempDir.h"

using namespace core;

namespace {

// Splits at every '|' and keeps empty pieces, so "a||b" gives "a", "", "b" and an empty field
// gives one empty argument.
std::vector<std::string> splitArgs(const std::string& field) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    std::size_t bar = field.find('|', start);
    out.push_back(field.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) return out;
    start = bar + 1;
  }
}

// at() throws std::out_of_range when a row has fewer arguments than its request takes, so a short
// row fails the test instead of reading past the vector.
KvxCommand build(const std::string& verb, const std::vector<std::string>& a) {
  if (verb == "DUSE") return RequestDUSE(a.at(0), a.at(1)).kvxCmd;
  if (verb == "DLRI") return RequestDLRI(a.at(0), a.at(1), a.at(2)).kvxCmd;
  if (verb == "DLSD") return RequestDLSD(a.at(0), a.at(1)).kvxCmd;
  if (verb == "DGIA") return RequestDGIA(a.at(0), a.at(1), a.at(2), a.at(3)).kvxCmd;
  if (verb == "DDNF") return RequestDDNF(a.at(0), a.at(1), a.at(2), a.at(3), a.at(4), a.at(5)).kvxCmd;
  if (verb == "DNF") return RequestDNF(a.at(0), a.at(1)).kvxCmd;
  throw std::runtime_error("unknown request " + verb);
}

TEST(DocumentRequestsTest, WireFormsMatchTheTable) {
  int row = 0;
  for (const auto& r : testsupport::readTable("document_requests.tsv")) {
    ++row;
    KvxCommand command = build(r.at(0), splitArgs(r.at(1)));
    EXPECT_EQ(command.commandUTF8Encoding(false, PercentEscaping::Unchanged), r.at(2)) << "table row " << row;
  }
  // Stops a missing or empty table from passing with no checks: it needs at least six rows, as
  // many as there are verbs in build.
  EXPECT_GE(row, 6);
}

}  // namespace
