/*
 * Loads, generates and queries the directory fixture. fromText reads tab-separated lines whose
 * first field names the record kind. Each record either fills views, units, users or groups, or
 * appends an Item to the list it joins, keyed by list ID. fromFile only reads the file's text and
 * passes it to fromText, and generate builds the same structures in code. The lookups scan
 * linearly, and listsUnder walks from a view down through unit items.
 */
#include "peer/DirectoryFixture.h"

#include <deque>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "peer/PeerScript.h"

namespace peer {

namespace {

// Splits at every tab and keeps empty fields, so "a\t\tb" yields three fields with an empty middle
// one. Each field is unescaped with the script's text rules.
std::vector<std::string> splitTabs(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  while (true) {
    std::size_t tab = line.find('\t', start);
    fields.push_back(unescapeScriptText(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start)));
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
  return fields;
}

}  // namespace

DirectoryFixture DirectoryFixture::fromText(const std::string& text) {
  DirectoryFixture f;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    // Removing a trailing CR lets files saved with CRLF line endings parse the same way.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Blank lines and '#' comments are skipped but still counted, so error messages name the real
    // line number in the file.
    if (line.empty() || line[0] == '#') continue;
    auto v = splitTabs(line);
    // The count includes the kind field. For example, a "user" line needs eight fields: kind, id,
    // account, name, list, note, state and item index.
    auto need = [&](std::size_t n) {
      if (v.size() < n) throw std::invalid_argument("directory fixture line " + std::to_string(number) + ": too few fields");
    };
    const std::string& kind = v[0];
    if (kind == "view") {
      need(5);
      f.views.push_back({v[1], v[2], v[3], v[4]});
    } else if (kind == "unit") {
      need(5);
      // A unit is stored by its ID (v[1]) and appended as a unit item to list v[2]. A repeated ID
      // overwrites the record but adds a second list entry.
      f.units[v[1]] = {v[1], v[3], v[4]};
      f.lists[v[2]].push_back({false, v[1]});
    } else if (kind == "user") {
      need(8);
      // The online state (v[6]) goes through std::stoll, which throws on non-numeric text. A
      // repeated user line replaces the whole record, details included, so "detail" lines must
      // come after their user line.
      User u{v[1], v[2], v[3], v[5], v[7], std::stoll(v[6]), {}};
      f.users[u.account] = u;
      f.lists[v[4]].push_back({true, u.account});
    } else if (kind == "link") {
      // A link places an account in a further list without creating a user record.
      need(3);
      f.lists[v[2]].push_back({true, v[1]});
    } else if (kind == "group") {
      need(4);
      f.groups.push_back({v[1], v[2], v[3], {}});
      // This creates an empty member list for the group. Because the list now exists,
      // DirectoryResponder lists the group only to its named members.
      f.lists[v[1]];
    } else if (kind == "member") {
      need(3);
      f.lists[v[1]].push_back({true, v[2]});
    } else if (kind == "file") {
      need(8);
      // A file line for a group that has not been declared yet is dropped silently, so group lines
      // must precede their file lines.
      if (Group* g = f.group(v[1])) g->files.push_back({v[2], v[3], v[4], v[5], v[6], v[7]});
    } else if (kind == "detail") {
      need(4);
      // operator[] creates a bare user holding only details when the account is unknown.
      f.users[v[1]].details[v[2]] = v[3];
    } else {
      throw std::invalid_argument("directory fixture line " + std::to_string(number) + ": unknown kind " + kind);
    }
  }
  return f;
}

DirectoryFixture DirectoryFixture::fromFile(const std::filesystem::path& file) {
  std::ifstream in(file);
  // A missing or unreadable file throws runtime_error instead of yielding an empty fixture.
  if (!in) throw std::runtime_error("missing directory fixture " + file.string());
  std::stringstream text;
  text << in.rdbuf();
  return fromText(text.str());
}

DirectoryFixture DirectoryFixture::generate(std::size_t userCount, std::size_t unitCount) {
  DirectoryFixture f;
  // View "1" has type "1" and holds the unit tree; view "2" has type "2" and is given an empty
  // list.
  f.views.push_back({"1", "1", "Generated organisation", "1"});
  f.views.push_back({"2", "2", "_Empty", "2"});
  f.lists["2"];
  std::vector<std::string> unitIds;
  for (std::size_t i = 0; i < unitCount; ++i) {
    std::string id = std::to_string(100000 + i);
    // The first ten units sit directly under view "1". Unit i (for i >= 10) goes under unit (i -
    // 10) / 10, so units 10 to 19 go under unit 0 and units 20 to 29 under unit 1, giving each
    // unit at most ten children.
    std::string parent = i < 10 ? "1" : unitIds[(i - 10) / 10];
    f.units[id] = {id, "Unit " + std::to_string(i), std::to_string(i % 50 + 1)};
    f.lists[parent].push_back({false, id});
    unitIds.push_back(id);
  }
  for (std::size_t i = 0; i < userCount; ++i) {
    User u;
    u.id = std::to_string(1000000 + i);
    u.account = "user" + std::to_string(i);
    u.name = "User Number " + std::to_string(i);
    // Only every third user (0, 3, 6, …) gets a note.
    u.note = i % 3 == 0 ? "Signature of user " + std::to_string(i) : "";
    u.itemIndex = std::to_string(i % 100);
    u.onlineState = static_cast<std::int64_t>(i % 8);
    // User i joins unit i % unitCount, so 25 users over 10 units put three in units 0 to 4 and two
    // in the rest. With no units, users go straight into view "1".
    std::string list = unitIds.empty() ? "1" : unitIds[i % unitIds.size()];
    f.lists[list].push_back({true, u.account});
    f.users[u.account] = std::move(u);
  }
  return f;
}

// Returns the first group with that ID in vector order, or null if there is none.
const DirectoryFixture::Group* DirectoryFixture::group(const std::string& id) const {
  for (const auto& g : groups)
    if (g.id == id) return &g;
  return nullptr;
}

DirectoryFixture::Group* DirectoryFixture::group(const std::string& id) {
  for (auto& g : groups)
    if (g.id == id) return &g;
  return nullptr;
}

// Scans by server ID rather than by the map key and returns the first match in account order.
const DirectoryFixture::User* DirectoryFixture::userWithId(const std::string& id) const {
  for (const auto& [account, u] : users)
    if (u.id == id) return &u;
  return nullptr;
}

// Each ID popped is output even if it has no entry in lists, and only unit items are queued, so
// users never add further lists.
std::vector<std::string> DirectoryFixture::listsUnder(const std::string& viewId) const {
  std::vector<std::string> out;
  std::deque<std::string> todo{viewId};
  while (!todo.empty()) {
    std::string id = todo.front();
    todo.pop_front();
    out.push_back(id);
    auto it = lists.find(id);
    if (it == lists.end()) continue;
    for (const auto& item : it->second)
      if (!item.isUser) todo.push_back(item.key);
  }
  return out;
}

}  // namespace peer
