/*
 * Builds the directory-manager test world and the helpers tests use to play the server and read
 * back the results. The constructor runs a fixed sequence: account folders and preferences, the
 * store opened under docs/me, the fake server listening, the client connecting, status online, the
 * send queue started, every notification observed, and only then the manager created, so anything
 * it posts from construction on is recorded. Helpers build LIM and LSV commands through one wire
 * encoder, push server bytes and drain the loop. Read cursors let sentSinceLast and
 * postedSinceLast return only what arrived since their previous call, and store readers sort their
 * rows so assertions do not depend on query order.
 */
#include "DirectoryTestFixture.h"

#include <algorithm>
#include <sstream>

#include "core/CommandStreamCutter.h"
#include "core/NotificationNames.h"

namespace notes = core::notifications;

DirectoryTest::DirectoryTest() {
  myUser.myUserInfo()->userAccount = "me";
  archive.prepareAccountFolders();
  prefs.loginServerIP = std::string(kHost);
  prefs.imServerPort = kPort;
  // A failed open is reported together with the store's last error, but setup carries on.
  EXPECT_TRUE(store.initDatabaseInFolder(dir.path() / "docs" / "me")) << store.lastOpenError();
  server.listenOn(world.network, kHost, kPort);
  EXPECT_TRUE(network.connectionToServer(kHost, kPort));
  // The connection completes only while the loop runs, so isConnected is checked after draining
  // it.
  world.loop.runUntilIdle();
  EXPECT_TRUE(network.isConnected());
  app.setUserStatus(core::UserStatusOnline);
  network.startCheckSendQueue();
  observeAll();
  // Created after observeAll so that no notification the manager posts is missed.
  manager = std::make_unique<data::UsersManager>(platform, dispatcher, network, store, myUser, archive, prefs, decoder);
  manager->setIncomingCallPresenter(&calls);
}

DirectoryTest::~DirectoryTest() {
  // The manager goes first, while the network, store and preferences it was handed still exist.
  // The remaining members are destroyed after this body, in reverse declaration order.
  manager.reset();
  network.stopCheckSendQueue();
}

// Params are appended in the order given as string params, props are set by name, and the body
// becomes the content. The text form uses doubled percent escaping.
std::string DirectoryTest::wire(const std::string& verb, std::initializer_list<std::string> params,
                                std::initializer_list<std::pair<std::string, std::string>> props,
                                const std::string& body) {
  core::KvxCommand c(verb);
  for (const auto& p : params) c.AppendSParam(p);
  for (const auto& [name, value] : props) c.SetProp(name, value);
  c.content = body;
  return c.textForm(false, core::PercentEscaping::Doubled);
}

std::string DirectoryTest::limUser(const std::string& type, const std::string& list, int position, int count,
                                   const std::string& id, const std::string& account, const std::string& name,
                                   const std::string& note, const std::string& onlineState,
                                   const std::string& itemIndex) {
  // The four positional params are type, list, position and count, then the entry's fields as
  // props. limUser always sends itemtype 1 and limUnit itemtype 2.
  return wire("LIM", {type, list, std::to_string(position), std::to_string(count)},
              {{"itemtype", "1"},
               {"id", id},
               {"loginname", account},
               {"name", name},
               {"note", note},
               {"itemindex", itemIndex},
               {"onlinestate", onlineState}});
}

std::string DirectoryTest::limUnit(const std::string& type, const std::string& list, int position, int count,
                                   const std::string& id, const std::string& name, const std::string& itemIndex) {
  return wire("LIM", {type, list, std::to_string(position), std::to_string(count)},
              {{"itemtype", "2"}, {"id", id}, {"name", name}, {"itemindex", itemIndex}});
}

std::string DirectoryTest::lsvView(int position, int count, const std::string& type, const std::string& id,
                                   const std::string& name, const std::string& itemIndex) {
  // Params go out in argument order, with a fixed "0" as the sixth, before the item index.
  return wire("LSV", {std::to_string(position), std::to_string(count), type, id, name, "0", itemIndex});
}

void DirectoryTest::serverSends(const std::string& bytes) {
  // ASSERT here returns only from this helper. Draining the loop afterwards means every handler
  // the bytes set off has run before the caller checks.
  ASSERT_TRUE(server.sendNow(bytes));
  world.loop.runUntilIdle();
}

void DirectoryTest::flushQueue() {
  // Waits up to 600 seconds of loop time for the send queue to empty, then drains whatever the
  // last sends triggered.
  world.loop.runUntil([&] { return network.queuedCount() == 0; }, platform::seconds(600));
  world.loop.runUntilIdle();
}

std::vector<std::string> DirectoryTest::sentSinceLast() {
  flushQueue();
  std::vector<std::string> out;
  const auto& received = server.received();
  // sentSeen_ indexes the server's received list, so each command is returned once only. The
  // entries of arrayParam are joined with single blanks, e.g. a, b, c gives "a b c".
  for (; sentSeen_ < received.size(); ++sentSeen_) {
    const auto& c = received[sentSeen_];
    std::string line;
    for (std::size_t i = 0; i < c.arrayParam.size(); ++i) line += (i ? " " : "") + c.arrayParam[i];
    out.push_back(line);
  }
  return out;
}

std::vector<std::string> DirectoryTest::postedSinceLast() {
  // Copies everything from the saved cursor to the end and then moves the cursor, so a call with
  // nothing new returns an empty list.
  std::vector<std::string> out(posted_.begin() + static_cast<std::ptrdiff_t>(postedSeen_), posted_.end());
  postedSeen_ = posted_.size();
  return out;
}

// Tries each known object type in turn. An empty any gives "", which leaves the notification name
// alone. Missing optional fields show as "?" or "-", and an unknown type gives its
// implementation-defined type name in angle brackets.
std::string DirectoryTest::describe(const std::any& object) {
  using UserRef = std::shared_ptr<data::QZUser>;
  if (!object.has_value()) return "";
  if (auto* s = std::any_cast<std::string>(&object)) return *s;
  if (auto* v = std::any_cast<std::vector<std::string>>(&object)) {
    std::string out;
    // Joined with commas and no trailing comma, e.g. {"a","b"} gives "a,b".
    for (const auto& s : *v) out += (out.empty() ? "" : ",") + s;
    return out;
  }
  if (auto* u = std::any_cast<UserRef>(&object)) return (*u)->userAccount.value_or("?");
  if (auto* m = std::any_cast<std::map<std::string, UserRef>>(&object)) {
    std::string out;
    for (const auto& [k, v] : *m) out += k + "=" + v->userAccount.value_or("?");
    return out;
  }
  if (auto* m = std::any_cast<std::map<std::string, data::ImageRef>>(&object)) {
    std::string out;
    for (const auto& [k, v] : *m) out += k + "=" + FakeImageDecoder::labelOf(v);
    return out;
  }
  if (auto* g = std::any_cast<std::shared_ptr<data::UsersManager::GroupList>>(&object)) {
    std::string out = "[";
    // A size above 1 means an entry already follows the "[", e.g. two groups give "[1:A,2:B]".
    for (const auto& org : **g) out += (out.size() > 1 ? "," : "") + org->orgID.value_or("?") + ":" + org->orgName.value_or("?");
    return out + "]";
  }
  if (auto* a = std::any_cast<data::GroupAttachListing>(&object)) {
    std::string out = a->groupID.value_or("-") + " [";
    // A last character of "[" means no file has been written yet, so no comma goes before the
    // first one.
    for (const auto& f : *a->files) out += (out.back() == '[' ? "" : ",") + f->groupAttachName.value_or("?");
    return out + "]";
  }
  if (auto* g = std::any_cast<std::shared_ptr<data::QZGroup>>(&object))
    return (*g)->groupID.value_or("?") + ":" + (*g)->groupName.value_or("?");
  if (auto* f = std::any_cast<data::DirectoryFailure>(&object))
    return f->verb + "/" + f->errCode.value_or("-") + "/" + f->subject.value_or("-");
  return "<" + std::string(object.type().name()) + ">";
}

void DirectoryTest::observeAll() {
  for (const char* name :
       {notes::kLSVFinishNotification, notes::kLIMFinishNotification, notes::kGroupContactList,
        notes::kUserStatusNotification, notes::kUserInfoFinishNotification, notes::kDownloadAvatarNotification,
        notes::kRefreshSignature, notes::kCONTANTINFODOWN, notes::kCreatNewGroup, notes::kAddGroupMember,
        notes::kDeleteGroupMember, notes::kRenameGroup, notes::kGroupDeleteGroup, notes::kTransferGroup,
        notes::kGroupAttachList, notes::kGroupGroupInfo, notes::kDirectoryOperationFailed}) {
    // Each token is kept in tokens_ for the fixture's lifetime. The entry is the name, then a
    // blank and the object text, or the name alone when that text is empty.
    tokens_.push_back(world.notifications.observe(name, [this](const platform::Notification& n) {
      std::string text = describe(n.object);
      posted_.push_back(text.empty() ? n.name : n.name + " " + text);
    }));
  }
}

std::vector<std::string> DirectoryTest::storedUsers() {
  std::vector<std::string> out;
  store.read([&](data::SqliteDatabase& db) {
    db.query("SELECT UserAccount, UserName FROM User", {}, [&](const data::SqlRow& row) {
      out.push_back(row.text("UserAccount").value_or("") + " " + row.text("UserName").value_or(""));
    });
  });
  // Sorted so comparisons ignore the order in which the database returns rows.
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<std::string> DirectoryTest::storedLinks() {
  std::vector<std::string> out;
  store.read([&](data::SqliteDatabase& db) {
    db.query("SELECT OrgID, UserID FROM OrgUserRelationship", {}, [&](const data::SqlRow& row) {
      out.push_back(row.text("OrgID").value_or("") + " " + row.text("UserID").value_or(""));
    });
  });
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<std::string> DirectoryTest::storedUnits() {
  std::vector<std::string> out;
  store.read([&](data::SqliteDatabase& db) {
    db.query("SELECT EnterpriseID, ParentID, EnterpriseType, EnterpriseName FROM EnterpriseGroup", {},
             [&](const data::SqlRow& row) {
               out.push_back(row.text("EnterpriseID").value_or("") + " " + row.text("ParentID").value_or("") + " " +
                             row.text("EnterpriseType").value_or("") + " " + row.text("EnterpriseName").value_or(""));
             });
  });
  std::sort(out.begin(), out.end());
  return out;
}

std::string DirectoryTest::storedColumn(const std::string& account, const std::string& column) {
  // The value stays "<no row>" when no user matches, and a null column gives "<null>". If several
  // rows match, the last one wins.
  std::string value = "<no row>";
  store.read([&](data::SqliteDatabase& db) {
    db.query("SELECT * FROM User WHERE UserAccount = ?", {account},
             [&](const data::SqlRow& row) { value = row.text(column).value_or("<null>"); });
  });
  return value;
}

// Each account gets the name "Stored " + account and the ID account + "_id_1", e.g. "bob" gives
// "Stored bob" and "bob_id_1". The users are written first and then linked under parentID.
void DirectoryTest::storeList(const std::string& parentID, const std::vector<std::string>& accounts) {
  data::RecordList<data::QZUser> users;
  for (const auto& account : accounts) {
    auto u = std::make_shared<data::QZUser>();
    u->userAccount = account;
    u->userName = "Stored " + account;
    u->userID = account + "_id_1";
    u->enterpriseParentID = parentID;
    users.push_back(u);
  }
  ASSERT_TRUE(store.addUsers(users));
  ASSERT_TRUE(store.addUsersToEnterpriseOrgAndOrgID(users, parentID));
}
