/*
 * Helpers for test tables: parseWireFields reads the tagged cells of a row, starting at index
 * from, into a WireRow and ignores any cell with no known tag.
 */
#pragma once
#include <map>
#include <string>
#include <vector>

#include "core/KvxCommand.h"

// Reads the tagged fields of the wire tables: "p:<parameter>", "h:<name>=<value>",
// "b:<body>", "id:<cmdID>", "rest:<bytes>".
struct WireRow {
  std::vector<std::string> params;
  std::map<std::string, std::string> props;
  std::string body;
  std::optional<std::string> cmdID;
  std::string rest;
};

inline WireRow parseWireFields(const std::vector<std::string>& row, std::size_t from) {
  WireRow w;
  for (std::size_t i = from; i < row.size(); ++i) {
    const std::string& f = row[i];
    if (f.rfind("p:", 0) == 0) w.params.push_back(f.substr(2));
    else if (f.rfind("h:", 0) == 0) {
      auto eq = f.find('=', 2);
      // With no "=", the rest of the cell is the key and the value is empty, so "h:Mode" gives
      // Mode="" and "h:a=b=c" gives a="b=c"; a repeated key keeps its last value.
      w.props[f.substr(2, eq - 2)] = eq == std::string::npos ? "" : f.substr(eq + 1);
    } else if (f.rfind("b:", 0) == 0) w.body = f.substr(2);
    else if (f.rfind("id:", 0) == 0) w.cmdID = f.substr(3);
    else if (f.rfind("rest:", 0) == 0) w.rest = f.substr(5);
  }
  return w;
}
