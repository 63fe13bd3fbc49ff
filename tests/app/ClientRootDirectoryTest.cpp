/*
 * Checks that a ClientRoot built on a simulated world exposes the process-wide users manager and
 * wires it to the messaging connection. After connecting to a fake messaging server that has a
 * directory responder, asking for the group list raises a group-list notification, and a pushed
 * presence update lands in the users dictionary. The root lives in an inner scope so it is
 * destroyed while the simulated world goes on.
 */
#include <gtest/gtest.h>

#include "app/ClientRoot.h"
#include "core/NotificationNames.h"
#include "peer/DirectoryResponder.h"
#include "peer/FakeMessagingServer.h"
#include "platform/sim/SimWorld.h"
#include "support/TempDir.h"

using platform::seconds;

TEST(ClientRootDirectory, RootMakesTheDirectoryManagerReachableAndWiredToTheConnection) {
  testsupport::ScopedXdgHome home;
  testsupport::TempDir dir;
  platform::sim::SimWorld world(dir.path());
  peer::FakeMessagingServer server;
  server.listenOn(world.network, "10.0.0.5", 5222);
  peer::DirectoryResponder responder(server,
                                     peer::DirectoryFixture::fromFile(testsupport::testDataPath("directory_small.txt")));
  {
    app::ClientRoot root(world.platform());
    ASSERT_EQ(&data::UsersManager::sharedManager(), &root.usersManager());
    EXPECT_TRUE(root.usersManager().mDefaultAvatar());
    ASSERT_TRUE(root.networkHandler().connectionToServer("10.0.0.5", 5222));
    world.loop.runUntilIdle();
    root.appDelegate().setUserStatus(core::UserStatusOnline);
    root.networkHandler().startCheckSendQueue();
    std::size_t groups = 0;
    auto token = world.notifications.observe(core::notifications::kGroupContactList, [&](const platform::Notification& n) {
      // The observer keeps the size of the group list the notification carries; groups stays 0
      // unless that reply arrives within the half-second run below.
      groups = (*platform::objectAs<std::shared_ptr<data::UsersManager::GroupList>>(n))->size();
    });
    root.usersManager().prepareToGetGroupList();
    responder.sendPresence("alice", 5);
    world.loop.runFor(seconds(0.5));
    EXPECT_EQ(groups, 2u);
    ASSERT_TRUE(root.usersManager().usersDict().count("alice"));
    EXPECT_EQ(root.usersManager().usersDict().at("alice")->userOnlineStatus, 5u);
  }
  // Five more simulated seconds after the root is gone let any timers or replies it left behind
  // fire with no root present.
  world.loop.runFor(seconds(5));
}
