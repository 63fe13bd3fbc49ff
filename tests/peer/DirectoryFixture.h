#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace peer {

// The directory a fake messaging server serves: views, units, users, the
// lists that hold them, groups with members and shared files, and users'
// details. Read from a text file (tests/data/directory_small.txt describes
// the format) or generated at any size.
class DirectoryFixture {
 public:
  struct View {
    std::string id, type, name, itemIndex;
  };
  struct Unit {
    std::string id, name, itemIndex;
  };
  struct User {
    std::string id, account, name, note, itemIndex;
    std::int64_t onlineState = 0;
    std::map<std::string, std::string> details;  // details item name -> value
  };
  // One entry of a list: a unit (by server ID) or a user (by account).
  struct Item {
    bool isUser = false;
    std::string key;
  };
  struct SharedFile {
    std::string id, name, size, senderAccount, senderName, sendDate;
  };
  struct Group {
    std::string id, name, ownerId;
    std::vector<SharedFile> files;
  };

  static DirectoryFixture fromText(const std::string& text);
  static DirectoryFixture fromFile(const std::filesystem::path& file);
  // One organisation view holding `unitCount` units (a tree: each unit after
  // the first ten lies under an earlier one) and `userCount` users spread
  // evenly over them; a roster view without categories; no groups.
  static DirectoryFixture generate(std::size_t userCount, std::size_t unitCount);

  std::vector<View> views;
  std::map<std::string, Unit> units;            // by server ID
  std::map<std::string, User> users;            // by account
  std::map<std::string, std::vector<Item>> lists;  // list server ID -> items, in order
  std::vector<Group> groups;                    // in list order; members are lists[group ID]

  const Group* group(const std::string& id) const;
  Group* group(const std::string& id);
  const User* userWithId(const std::string& id) const;
  // Every list ID below a view, the view's own included, in breadth-first order.
  std::vector<std::string> listsUnder(const std::string& viewId) const;
};

}  // namespace peer
