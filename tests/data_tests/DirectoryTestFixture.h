#pragma once
#include <gtest/gtest.h>

#include <any>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "FakeImageDecoder.h"
#include "RecordingCallPresenter.h"
#include "core/AppDelegate.h"
#include "core/KvxCommand.h"
#include "core/NetworkHandler.h"
#include "core/SharedInstance.h"
#include "core/UnpackParse.h"
#include "data/AppPrefsManager.h"
#include "data/ArchiveManager.h"
#include "data/DirectoryFailure.h"
#include "data/MyUserManager.h"
#include "data/QZDAO.h"
#include "data/UsersManager.h"
#include "peer/DirectoryResponder.h"
#include "peer/FakeMessagingServer.h"
#include "platform/sim/SimWorld.h"
#include "support/TempDir.h"

// The directory manager on the simulated world, online, connected to a fake
// messaging server, with an open store. Tests play the server by writing
// commands in wire form and read what came out: the commands the client
// sent, the notifications with their objects in order, and the store's rows.
class DirectoryTest : public ::testing::Test {
 protected:
  static constexpr const char* kHost = "10.0.0.5";
  static constexpr std::uint16_t kPort = 6660;

  DirectoryTest();
  ~DirectoryTest() override;

  // A server command in wire form.
  static std::string wire(const std::string& verb, std::initializer_list<std::string> params,
                          std::initializer_list<std::pair<std::string, std::string>> props = {},
                          const std::string& body = {});
  static std::string limUser(const std::string& type, const std::string& list, int position, int count,
                             const std::string& id, const std::string& account, const std::string& name,
                             const std::string& note = "", const std::string& onlineState = "0",
                             const std::string& itemIndex = "1");
  static std::string limUnit(const std::string& type, const std::string& list, int position, int count,
                             const std::string& id, const std::string& name, const std::string& itemIndex = "1");
  static std::string lsvView(int position, int count, const std::string& type, const std::string& id,
                             const std::string& name, const std::string& itemIndex = "1");

  // Writes bytes from the server and runs everything that follows now.
  void serverSends(const std::string& bytes);
  // Lets the send queue run until it is empty (one command per 0.1 s).
  void flushQueue();
  // What the client sent since the last call, each as verb and parameters
  // joined by blanks.
  std::vector<std::string> sentSinceLast();
  // Notifications seen since the last call, each as name and a text of the object.
  std::vector<std::string> postedSinceLast();
  // Store rows, sorted: users "account name", links "orgID account", units
  // "id parent type name".
  std::vector<std::string> storedUsers();
  std::vector<std::string> storedLinks();
  std::vector<std::string> storedUnits();
  std::string storedColumn(const std::string& account, const std::string& column);

  // Sets up a stored list as a finished synchronisation would leave it.
  void storeList(const std::string& parentID, const std::vector<std::string>& accounts);

  static std::string describe(const std::any& object);

  testsupport::TempDir dir;
  platform::sim::SimWorld world{dir.path() / "config"};
  platform::Platform platform = world.platform();
  core::AppDelegate app;
  core::UnpackParse dispatcher;
  core::NetworkHandler network{world.loop, world.network, world.notifications, app, dispatcher};
  data::QZDAO store{world.loop, platform.makeSerialQueue("QZDAO")};
  data::MyUserManager myUser;
  data::ArchiveManager archive{myUser, dir.path() / "docs"};
  data::AppPrefsManager prefs;
  FakeImageDecoder decoder;
  peer::FakeMessagingServer server;
  std::unique_ptr<data::UsersManager> manager;
  RecordingCallPresenter calls;

 private:
  void observeAll();
  std::vector<std::string> posted_;
  std::vector<platform::ObserverToken> tokens_;
  std::size_t sentSeen_ = 0;
  std::size_t postedSeen_ = 0;
};
