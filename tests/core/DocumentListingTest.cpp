// Root and folder listings of the document-server client against the fake
// document server: rights, merging, the listing notices, bad bodies and
// GB18030 text.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/DocumentFixture.h"
#include "core/DocumentRights.h"
#include "platform/Dates.h"
#include "support/TempDir.h"

using namespace core;
using doctest::DocumentFixture;
using doctest::fileAt;
using doctest::folderAt;
using doctest::kOwnUserID;
using Texts = std::vector<std::string>;

namespace {

// One table row for a rule: the Ace text, whether it should grant access, and the row's position,
// used in failure messages.
struct RightsRow {
  std::string ace;
  bool allowed;
  int line;
};

// Picks the rows of document_rights.tsv whose first column is rule. A missing second column gives
// an empty Ace, and only a third column of exactly "1" means allowed. line counts every row read,
// not only the matching ones, so it points at the row's place in the table.
std::vector<RightsRow> rightsRows(const std::string& rule) {
  std::vector<RightsRow> rows;
  int line = 0;
  for (const auto& r : testsupport::readTable("document_rights.tsv")) {
    ++line;
    if (r.at(0) == rule) rows.push_back({r.size() > 1 ? r[1] : "", r.size() > 2 && r[2] == "1", line});
  }
  return rows;
}

// Defaults to style "0" and Ace "1". Folders of style "4" each cost one DGIA question, as the DGIA
// counts in the tests below show.
peer::FakeDocFolder folder(const std::string& objID, const std::string& name, const std::string& style = "0",
                           const std::string& ace = "1") {
  peer::FakeDocFolder f;
  f.objID = objID;
  f.name = name;
  f.style = style;
  f.ace = ace;
  return f;
}

// Ace is left absent unless given. The bytes are "bytes of " plus the name, so the file's size
// follows from its name.
peer::FakeDocFile file(const std::string& objID, const std::string& name, std::optional<std::string> ace = {}) {
  peer::FakeDocFile f;
  f.objID = objID;
  f.name = name;
  f.ace = std::move(ace);
  f.bytes = "bytes of " + name;
  return f;
}

class DocumentListingTest : public DocumentFixture {
 protected:
  // Every test starts with the one root "0100" of class "102"; tests that need other roots clear
  // it first.
  void SetUp() override {
    peer::FakeDocFolder root = folder("0100", "Public");
    root.type = "1";
    root.classID = "102";
    server.addRoot(root);
  }

  // Lists the folder and answers the last listing notice.
  DocumentItemList openFolder(const std::string& objID, const std::string& classID = "101") {
    manager.getChildDocumentsListWithObjID(objID, classID);
    run();
    auto all = listings();
    return all.empty() ? DocumentItemList{} : all.back();
  }
};

// Each "root" row becomes a root with its own ObjID, so no two of them are merged.
TEST_F(DocumentListingTest, RootRightsFollowTheTable) {
  auto rows = rightsRows("root");
  server.clearRoots();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    peer::FakeDocFolder root = folder("r" + std::to_string(i), "root", "0", rows[i].ace);
    root.type = "1";
    server.addRoot(root);
  }
  auto roots = listRoots();
  ASSERT_EQ(roots.size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(roots[i]->isRead, rows[i].allowed) << "table row " << rows[i].line << ": Ace \"" << rows[i].ace << "\"";
    EXPECT_EQ(roots[i]->Ace, rows[i].ace);
    // The roots built here set no classID, yet each one is expected to read "102".
    EXPECT_EQ(roots[i]->mClassID, "102");
  }
}

TEST_F(DocumentListingTest, GrantedFolderRightsFollowTheTable) {
  // Each folder is style "4" with Ace "1". Its real rights come from grantedAce, carried in one
  // DGIA answer per folder.
  auto rows = rightsRows("granted");
  for (std::size_t i = 0; i < rows.size(); ++i) {
    peer::FakeDocFolder f = folder("g" + std::to_string(i), "guarded", "4", "1");
    f.grantedAce = rows[i].ace;
    server.addFolder("0100", f);
  }
  listRoots();
  auto items = openFolder("0100");
  EXPECT_EQ(countReceived("DGIA"), rows.size());
  ASSERT_EQ(items.size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    auto f = folderAt(items, i);
    EXPECT_EQ(f->isRead, rows[i].allowed) << "table row " << rows[i].line << ": ace \"" << rows[i].ace << "\"";
  }
}

TEST_F(DocumentListingTest, FileRightsFollowTheTable) {
  auto rows = rightsRows("file");
  for (std::size_t i = 0; i < rows.size(); ++i) {
    std::optional<std::string> ace;
    // "-" in the table stands for a file with no Ace attribute at all.
    if (rows[i].ace != "-") ace = rows[i].ace;
    server.addFile("0100", file("f" + std::to_string(i), "doc.txt", ace));
  }
  listRoots();
  auto items = openFolder("0100");
  ASSERT_EQ(items.size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i)
    EXPECT_EQ(fileAt(items, i)->isDownLoad, rows[i].allowed)
        << "table row " << rows[i].line << ": Ace \"" << rows[i].ace << "\"";
}

// Checks the static rule directly, with no server and no fixture.
TEST(DocumentRightsTest, InheritedFileRightsFollowTheTable) {
  for (const auto& row : rightsRows("inherited"))
    EXPECT_EQ(DocumentRights::inheritedFileIsDownloadable(row.ace), row.allowed)
        << "table row " << row.line << ": folder Ace \"" << row.ace << "\"";
}

TEST(DocumentRightsTest, BaseTwoDigits) {
  // ten_two writes base-two digits, and zero and negatives give an empty string. For example 17 =
  // 16 + 1 gives "10001", and the largest int gives 31 ones. aceValue is expected to clamp text
  // out of range to the 32-bit int limits.
  EXPECT_EQ(DocumentRights::ten_two(0), "");
  EXPECT_EQ(DocumentRights::ten_two(-5), "");
  EXPECT_EQ(DocumentRights::ten_two(1), "1");
  EXPECT_EQ(DocumentRights::ten_two(17), "10001");
  EXPECT_EQ(DocumentRights::ten_two(2147483647), std::string(31, '1'));
  EXPECT_EQ(DocumentRights::aceValue("99999999999"), 2147483647);
  EXPECT_EQ(DocumentRights::aceValue("-99999999999"), -2147483647 - 1);
}

// Trace: "7" comes with Ace 1, then 3, and leaves one entry named seven-b in the first slot. "5"
// has 5, 1 and 3, so five-a stays. "4" ties at 2, so the later four-b stays. The order is that of
// each ObjID's first appearance: 7, 9, 5, 4.
TEST_F(DocumentListingTest, RootsOfOneObjIDAreMergedKeepingTheGreatestAce) {
  server.clearRoots();
  auto addRoot = [&](const std::string& id, const std::string& ace, const std::string& name) {
    peer::FakeDocFolder f = folder(id, name, "0", ace);
    f.type = "1";
    server.addRoot(f);
  };
  addRoot("7", "1", "seven-a");
  addRoot("9", "1", "nine");
  addRoot("7", "3", "seven-b");
  addRoot("5", "5", "five-a");
  addRoot("5", "1", "five-b");
  addRoot("5", "3", "five-c");
  addRoot("4", "2", "four-a");
  addRoot("4", "2", "four-b");  // equal values: the later entry
  auto roots = listRoots();
  ASSERT_EQ(roots.size(), 4u);
  EXPECT_EQ(roots[0]->ObjID, "7");
  EXPECT_EQ(roots[0]->Ace, "3");
  EXPECT_EQ(roots[0]->name, "seven-b");
  EXPECT_EQ(roots[1]->ObjID, "9");
  EXPECT_EQ(roots[2]->ObjID, "5");
  EXPECT_EQ(roots[2]->name, "five-a");
  EXPECT_EQ(roots[3]->name, "four-b");
}

TEST_F(DocumentListingTest, RootFieldsComeFromTheAttributes) {
  server.clearRoots();
  // answerNextWith replaces the next DLRI reply with this hand-built body, whose second ROOT
  // carries only an ObjID.
  server.answerNextWith("DLRI", peer::FakeDocumentServer::encodeReply(
                                    "DLRI", {}, {},
                                    "<ROOTS><ROOT ObjID=\"0003\" Type=\"3\" Style=\"2\" Name=\"MyRoot\" Ace=\"9\" "
                                    "DispName=\"Mine\" RootSize=\"100\" UsedSize=\"7\"/><ROOT ObjID=\"0004\"/></ROOTS>"));
  auto roots = listRoots();
  ASSERT_EQ(roots.size(), 2u);
  EXPECT_EQ(roots[0]->type, "3");
  EXPECT_EQ(roots[0]->style, "2");
  EXPECT_EQ(roots[0]->name, "MyRoot");
  EXPECT_EQ(roots[0]->DispName, "Mine");
  EXPECT_EQ(roots[0]->rootSize, "100");
  EXPECT_EQ(roots[0]->usedSize, "7");
  EXPECT_TRUE(roots[0]->isRead);
  // A missing attribute gives an empty field, not an absent one.
  EXPECT_EQ(roots[1]->type, "");
  EXPECT_EQ(roots[1]->Ace, "");
  // So a root with an empty Ace still counts as readable.
  EXPECT_TRUE(roots[1]->isRead);
}

TEST_F(DocumentListingTest, ListingWithTwoFilesAndNoGuardedFolderPostsOnce) {
  // No folder here has style "4", so no DGIA goes out and the listing is complete on its own
  // reply.
  server.addFile("0100", file("f1", "a.txt", "1"));
  server.addFolder("0100", folder("s1", "open"));
  server.addFile("0100", file("f2", "b.txt"));
  listRoots();
  openFolder("0100");
  auto all = listings();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(countReceived("DGIA"), 0u);
  // Folders first, then files, each in document order.
  const auto& items = all.back();
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(folderAt(items, 0)->ObjID, "s1");
  EXPECT_TRUE(folderAt(items, 0)->isRead);
  EXPECT_EQ(fileAt(items, 1)->ObjID, "f1");
  EXPECT_EQ(fileAt(items, 2)->ObjID, "f2");
  // f2 was given no Ace, so it cannot be downloaded.
  EXPECT_FALSE(fileAt(items, 2)->isDownLoad);
  // allDocArray holds every item of the listing, folders and files alike.
  EXPECT_EQ(manager.allDocArray().size(), 3u);
}

TEST_F(DocumentListingTest, TwoGuardedFoldersSendTwoRightsRequestsAndPostOnceAfterTheSecondAnswer) {
  peer::FakeDocFolder a = folder("g1", "first", "4", "1");
  a.classID = "105";
  a.grantedAce = "3";
  peer::FakeDocFolder b = folder("g2", "second", "4", "1");
  b.grantedAce = "0";
  server.addFolder("0100", a);
  server.addFolder("0100", b);
  listRoots();
  // Holding DGIA keeps both rights answers back, so the listing stays incomplete and is not
  // posted.
  server.hold("DGIA");
  manager.getChildDocumentsListWithObjID("0100", "102");
  run();
  EXPECT_EQ(listings().size(), 0u);
  ASSERT_EQ(countReceived("DGIA"), 2u);
  // The two DGIA requests are the last two received, so the second-to-last one is for g1. It
  // carries g1's classID, the account's user ID and the roles the server gave at login.
  const KvxCommand& ask = server.received().at(server.received().size() - 2);
  EXPECT_EQ(ask.GetProp("ObjID"), "g1");
  EXPECT_EQ(ask.GetProp("ClassID"), "105");
  EXPECT_EQ(ask.GetProp("UserID"), kOwnUserID);
  EXPECT_EQ(ask.GetProp("Roles"), "R1,R2");
  // tempArray holds both guarded folders while their answers are outstanding.
  EXPECT_EQ(manager.tempArray().size(), 2u);

  server.release("DGIA");
  run();
  auto all = listings();
  ASSERT_EQ(all.size(), 1u);
  // currentNum counts the rights answers taken for this listing: two.
  EXPECT_EQ(manager.currentNum(), 2);
  EXPECT_EQ(folderAt(all[0], 0)->Ace, "3");
  EXPECT_TRUE(folderAt(all[0], 0)->isRead);
  EXPECT_EQ(folderAt(all[0], 1)->Ace, "0");
  EXPECT_FALSE(folderAt(all[0], 1)->isRead);
}

TEST_F(DocumentListingTest, EachListingNamesTheFolderItWasAskedFor) {
  server.addFolder("0100", folder("s1", "open"));
  server.addFile("s1", file("f1", "a.txt", "1"));
  listRoots();
  std::vector<std::string> listed;
  auto token = world.notifications.observe(notifications::kNotificationChildDocumentsListDoc,
                                     [&](const platform::Notification&) { listed.push_back(manager.listedFolderObjID()); });
  // Both DLSD replies are held, so the two requests are outstanding together. The observer reads
  // listedFolderObjID at each post, and the two posts must come in request order.
  server.hold("DLSD");
  manager.getChildDocumentsListWithObjID("0100", "102");
  manager.getChildDocumentsListWithObjID("s1", "101");
  run();
  server.release("DLSD");
  run();
  EXPECT_EQ(listed, (std::vector<std::string>{"0100", "s1"}));

  // A reply without the folder's name counts for the request it answers.
  listed.clear();
  // An empty FSML reply names no folder, yet it is attributed to "s1", the request it answers.
  server.answerNextWith("DLSD", peer::FakeDocumentServer::encodeReply("DLSD", {}, {}, "<FSML></FSML>"));
  manager.getChildDocumentsListWithObjID("s1", "101");
  run();
  EXPECT_EQ(listed, (std::vector<std::string>{"s1"}));

  // Whatever ID the listing writes for its folder, it lists the folder asked for.
  struct Written {
    const char* what;
    std::function<std::string(const std::string&)> form;
  } forms[] = {
      {"padded", [](const std::string& id) { return "  " + id + " "; }},
      {"without its leading zeros", [](const std::string& id) { return id.substr(id.find_first_not_of('0')); }},
      {"another folder's", [](const std::string&) { return std::string("s1"); }},
      {"empty", [](const std::string&) { return std::string(); }},
  };
  for (const auto& f : forms) {
    SCOPED_TRACE(f.what);
    listed.clear();
    // listingObjID sets the folder ID the server writes into its reply. For example, "0100"
    // without its leading zeros is "100"; in every form the listing is still tied to "0100".
    server.listingObjID = f.form;
    manager.getChildDocumentsListWithObjID("0100", "102");
    run();
    EXPECT_EQ(listed, (std::vector<std::string>{"0100"}));
  }
}

TEST_F(DocumentListingTest, RightsAnswersOfAnEarlierListingDoNotCountForTheCurrentOne) {
  // A holds x and y and B holds z, all of style "4". That makes three DGIA questions, all held, so
  // neither listing can post.
  server.addFolder("0100", folder("A", "a", "0"));
  server.addFolder("0100", folder("B", "b", "0"));
  server.addFolder("A", folder("x", "x", "4"));
  server.addFolder("A", folder("y", "y", "4"));
  peer::FakeDocFolder z = folder("z", "z", "4");
  z.grantedAce = "2";
  server.addFolder("B", z);
  listRoots();
  server.hold("DGIA");
  manager.getChildDocumentsListWithObjID("A", "101");
  run();
  manager.getChildDocumentsListWithObjID("B", "101");
  run();
  ASSERT_EQ(countReceived("DGIA"), 3u);
  EXPECT_EQ(listings().size(), 0u);

  bool zSettledWhenPosted = false;
  // Records whether z's Ace is already "2" at the moment of posting, rather than set afterwards.
  auto watch = world.notifications.observe(notifications::kNotificationChildDocumentsListDoc,
                                           [&](const platform::Notification& n) {
                                             auto items = *platform::objectAs<DocumentItemList>(n);
                                             zSettledWhenPosted = folderAt(items, 0)->Ace == "2";
                                           });
  server.release("DGIA");  // answers for x, y, then z
  run();
  // The answers for x and y belong to A's listing, which B's request replaced. Only B's listing
  // posts, and currentNum counts just z's answer.
  auto all = listings();
  ASSERT_EQ(all.size(), 1u);
  ASSERT_EQ(all[0].size(), 1u);
  EXPECT_EQ(folderAt(all[0], 0)->ObjID, "z");
  EXPECT_TRUE(zSettledWhenPosted);
  // Ace "2" leaves z unreadable.
  EXPECT_FALSE(folderAt(all[0], 0)->isRead);
  EXPECT_EQ(manager.currentNum(), 1);
}

// Rights answers are taken in the order the questions went out, whatever
// folder IDs they write; a question refused with "ERR" is answered too, and
// leaves its folder unreadable.
TEST_F(DocumentListingTest, EachRightsAnswerOrRefusalTakesTheOldestQuestion) {
  peer::FakeDocFolder refused = folder("g1", "refused", "4");
  // The server refuses g1's question with ERR and code "17". The listing still completes, and g1
  // gets Ace "0".
  refused.rightsRefusal = "17";
  server.addFolder("0100", refused);
  peer::FakeDocFolder open = folder("g2", "open", "4");
  open.grantedAce = "3";
  server.addFolder("0100", open);
  listRoots();
  openFolder("0100");
  auto all = listings();
  ASSERT_EQ(all.size(), 1u) << "the listing completes";
  EXPECT_EQ(folderAt(all[0], 0)->Ace, "0");
  EXPECT_FALSE(folderAt(all[0], 0)->isRead);
  EXPECT_EQ(folderAt(all[0], 1)->Ace, "3");
  EXPECT_TRUE(folderAt(all[0], 1)->isRead);

  // An answer that writes the folder otherwise still answers it; the
  // server's own answer coming after finds no question and is ignored.
  posts.clear();
  server.hold("DGIA");
  manager.getChildDocumentsListWithObjID("0100", "102");
  run();
  EXPECT_TRUE(listings().empty());
  // Two hand-sent answers whose ObjIDs match neither folder as written take the questions for g1
  // and g2 in order, each setting Ace "5".
  for (const char* objid : {" G1 ", "g2-renamed"})
    server.sendNow(peer::FakeDocumentServer::encodeReply("DGIA", {}, {{"ace", "5"}, {"classid", ""}, {"objid", objid}}));
  run();
  all = listings();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(folderAt(all[0], 0)->Ace, "5");
  EXPECT_EQ(folderAt(all[0], 1)->Ace, "5");
  // The held server answers come after every question is taken, so they change nothing and cause
  // no second post.
  server.release("DGIA");
  run();
  EXPECT_EQ(listings().size(), 1u) << "posted once";
  EXPECT_EQ(manager.currentNum(), 2);
}

// A listing whose connection ends before it is complete, or that the
// server refuses, is told as failed at once: a folder's naming its folder,
// the roots' with a notice of their own.
TEST_F(DocumentListingTest, AListingThatWillNotComeIsToldAsFailed) {
  server.addFolder("0100", folder("g1", "guarded", "4"));
  server.addFile("0100", file("f1", "a.txt", "1"));
  // Each case runs before, then ask with an answer held, then end. It checks the failure notices
  // and then lists again to show the client recovers.
  const std::function<void()> folderListing = [this] { manager.getChildDocumentsListWithObjID("0100", "102"); };
  const std::function<void()> rootListing = [this] { manager.getDocumentsListWithAccount(kOwnUserID, "0"); };
  const std::function<void()> nothing = [] {};
  const std::function<void()> serverCloses = [this] { server.closeConnection(); };
  const std::function<void()> silentDownload = [this] {
    auto document = std::make_shared<DocumentFile>();
    document->ObjID = "f1";
    server.hold("DDNF");
    manager.downloadDocument(document);
    // The loop runs one second past kDownloadSilence while the download reply is held.
    world.loop.runFor(DocumentManager::kDownloadSilence + platform::seconds(1));
  };
  // The request waits for the login of a new connection, which is refused.
  const std::function<void()> loginRefused = [this] {
    server.closeConnection();
    run();
    // Changing the server's password refuses the next login made with "secret".
    server.setAccount("alice", "changed", "R1,R2");
  };
  const Texts none;
  auto rootFailures = [this] {
    return std::count_if(posts.begin(), posts.end(), [](const auto& post) {
      return post.first == notifications::kNotificationRootDocumentsListFailed;
    });
  };
  struct Case {
    const char* what;
    const char* held;  // the answer the server keeps back
    std::function<void()> before;
    std::function<void()> ask;
    std::function<void()> end;
    Texts failedFolders;
    std::size_t failedRoots;
  } cases[] = {
      {"the server closes, the listing unanswered", "DLSD", nothing, folderListing, serverCloses, {"0100"}, 0},
      {"the server closes, rights unanswered", "DGIA", nothing, folderListing, serverCloses, {"0100"}, 0},
      {"a silent download reconnects", "DLSD", nothing, folderListing, silentDownload, {"0100"}, 0},
      {"the login is refused", "", loginRefused, folderListing, nothing, {"0100"}, 0},
      {"the server refuses it", "", nothing, [this] { manager.getChildDocumentsListWithObjID("missing", "101"); },
       nothing, {"missing"}, 0},
      {"the server closes, the roots unanswered", "DLRI", nothing, rootListing, serverCloses, none, 1},
      {"a silent download reconnects, the roots unanswered", "DLRI", nothing, rootListing, silentDownload, none, 1},
      {"the login is refused, the roots waiting", "", loginRefused, rootListing, nothing, none, 1},
      {"the server refuses the roots", "", nothing,
       [this] {
         server.answerNextWith("DLRI", peer::FakeDocumentServer::encodeReply("ERR", {"5"}, {{"method", "DLRI"}}));
         manager.getDocumentsListWithAccount(kOwnUserID, "0");
       },
       nothing, none, 1},
  };
  listRoots();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.before();
    run();
    posts.clear();
    // An empty held string holds nothing.
    if (*c.held) server.hold(c.held);
    c.ask();
    run();
    c.end();
    run();
    EXPECT_EQ(postsOf<std::string>(notifications::kNotificationChildDocumentsListFailed), c.failedFolders);
    EXPECT_EQ(static_cast<std::size_t>(rootFailures()), c.failedRoots);
    EXPECT_TRUE(listings().empty());
    // Restores the password and releases every held verb, so the next case starts from a working
    // connection.
    server.setAccount("alice", "secret", "R1,R2");
    for (const char* verb : {"DLSD", "DGIA", "DDNF", "DLRI"}) server.release(verb);
    run();
    // Asking again lists the roots and the folder.
    posts.clear();
    EXPECT_EQ(listRoots().size(), 1u);
    openFolder("0100");
    EXPECT_EQ(listings().size(), 1u);
    EXPECT_TRUE(postsOf<std::string>(notifications::kNotificationChildDocumentsListFailed).empty());
    EXPECT_EQ(rootFailures(), 0);
  }
}

// Ten thousand documents come as one post of the whole listing.
TEST_F(DocumentListingTest, ALargeListingIsPostedOnce) {
  // 10000 files and one guarded folder. The listing also waits for the folder's DGIA answer, and
  // folders come first, so g1 is item 0 and f9999 is item 10000.
  for (int i = 0; i < 10000; ++i) server.addFile("0100", file("f" + std::to_string(i), std::to_string(i) + ".doc", "1"));
  server.addFolder("0100", folder("g1", "guarded", "4"));
  listRoots();
  openFolder("0100");
  const auto all = listings();
  ASSERT_EQ(all.size(), 1u);
  ASSERT_EQ(all[0].size(), 10001u);
  EXPECT_EQ(folderAt(all[0], 0)->ObjID, "g1");
  EXPECT_EQ(fileAt(all[0], 10000)->ObjID, "f9999");
}

TEST_F(DocumentListingTest, BodyThatIsNotXmlGivesNoRecords) {
  int calls = 0;
  // roots starts with one placeholder entry, so an empty result shows the callback replaced it.
  DocumentFolderList roots{std::make_shared<DocumentFolder>()};
  auto token = manager.setResponseBlock([&](const DocumentFolderList& r) {
    roots = r;
    ++calls;
  });
  server.answerNextWith("DLRI", peer::FakeDocumentServer::encodeReply("DLRI", {}, {}, "this is <not xml"));
  manager.getDocumentsListWithAccount(kOwnUserID, "0");
  run();
  // The callback runs exactly once even for a body it cannot read.
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(roots.empty());

  // A listing body that is not XML still posts exactly one listing, and that listing is empty.
  server.answerNextWith("DLSD", peer::FakeDocumentServer::encodeReply("DLSD", {}, {}, "\xff\xfe garbage"));
  openFolder("0100");
  auto all = listings();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_TRUE(all[0].empty());
  // A listing with no body at all is the same.
  server.answerNextWith("DLSD", peer::FakeDocumentServer::encodeReply("DLSD", {}, {}));
  openFolder("0100");
  EXPECT_EQ(listings().size(), 2u);
  // So is one that breaks off, or goes wrong, after entries that read well.
  for (const char* broken : {"<FSML><FILE ObjID=\"f1\">a.txt</FILE><FOLDER ObjID=\"s1\"/><FILE",
                             "<FSML><FILE ObjID=\"f1\">a.txt</FILE></FSML><FSML/>",
                             "<!DOCTYPE FSML [<!ENTITY e \"x\">]><FSML><FILE ObjID=\"f1\">a.txt</FILE><FILE>&e;</FILE></FSML>"}) {
    SCOPED_TRACE(broken);
    server.answerNextWith("DLSD", peer::FakeDocumentServer::encodeReply("DLSD", {}, {}, broken));
    const std::size_t before = listings().size();
    EXPECT_TRUE(openFolder("0100").empty());
    EXPECT_EQ(listings().size(), before + 1);
  }
}

// A file's name is all the text inside its element, whatever stands between.
TEST_F(DocumentListingTest, AFileNameIsTheTextInsideItsElement) {
  // The first FILE mixes a child element, an entity, a CDATA section and a comment. The second
  // sits inside a GROUP and keeps its spaces and newline. The third has no text.
  server.answerNextWith(
      "DLSD", peer::FakeDocumentServer::encodeReply(
                  "DLSD", {}, {},
                  "<FSML><FILE ObjID=\"f1\">Q3 <B>final</B> &amp; <![CDATA[<draft>]]>.doc<!-- no --></FILE>"
                  "<GROUP><FILE ObjID=\"f2\"> spaced\n name </FILE><FOLDER ObjID=\"s1\" Name=\"inner\"/></GROUP>"
                  "<FILE ObjID=\"f3\"/></FSML>"));
  auto items = openFolder("0100");
  ASSERT_EQ(items.size(), 4u);
  // The FOLDER nested in GROUP is still found and, being a folder, is listed first.
  EXPECT_EQ(folderAt(items, 0)->name, "inner");
  // The child B's text is kept, &amp; is decoded, CDATA is taken literally and the comment is
  // dropped.
  EXPECT_EQ(fileAt(items, 1)->name, "Q3 final & <draft>.doc");
  EXPECT_EQ(fileAt(items, 2)->name, " spaced\n name ");
  EXPECT_EQ(fileAt(items, 3)->name, "");
  EXPECT_EQ(fileAt(items, 3)->ObjID, "f3");
}

TEST_F(DocumentListingTest, ChineseFolderAndFileNamesRoundTrip) {
  server.clearRoots();
  // The names use Chinese characters, and the file name adds an emoji that needs four bytes in
  // UTF-8. Each one comes back unchanged, and so does the creator's name.
  peer::FakeDocFolder root = folder("0200", "公共文档");
  root.type = "1";
  server.addRoot(root);
  peer::FakeDocFolder sub = folder("0201", "项目资料");
  sub.creator = "张三";
  server.addFolder("0200", sub);
  server.addFile("0200", file("0202", "报告 二〇一五 😀.txt", "1"));
  auto roots = listRoots();
  ASSERT_EQ(roots.size(), 1u);
  EXPECT_EQ(roots[0]->name, "公共文档");
  auto items = openFolder("0200", "102");
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(folderAt(items, 0)->name, "项目资料");
  EXPECT_EQ(folderAt(items, 0)->createName, "张三");
  EXPECT_EQ(fileAt(items, 1)->name, "报告 二〇一五 😀.txt");
}

TEST_F(DocumentListingTest, DatesAreReadInTheLocalZone) {
  // The zone is restored before any ASSERT, because a failing ASSERT returns from the test and
  // would leave the zone changed.
  std::string previous = platform::localTimeZone();
  platform::setLocalTimeZone("Asia/Shanghai");
  peer::FakeDocFolder f = folder("s1", "dated");
  f.createDate = "2015-03-02 09:30:00";
  server.addFolder("0100", f);
  peer::FakeDocFile d = file("f1", "dated.txt");
  d.modifyDate = "2015-03-04 17:05:09";
  d.createDate = "not a date";
  server.addFile("0100", d);
  listRoots();
  auto items = openFolder("0100");
  platform::setLocalTimeZone(previous);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(folderAt(items, 0)->createDate, 1425259800);  // 01:30:00 UTC
  // Shanghai is UTC+8, so 17:05:09 local time is 09:05:09 UTC.
  EXPECT_EQ(fileAt(items, 1)->modifyDate, 1425459909);
  // A date that cannot be parsed gives no value rather than a default.
  EXPECT_EQ(fileAt(items, 1)->createDate, std::nullopt);
  // fileSize is the byte count of the stored bytes, written as text: "bytes of dated.txt" is 18
  // bytes.
  EXPECT_EQ(fileAt(items, 1)->fileSize, std::to_string(std::string("bytes of dated.txt").size()));
  EXPECT_EQ(fileAt(items, 1)->version, "1");
}

}  // namespace
