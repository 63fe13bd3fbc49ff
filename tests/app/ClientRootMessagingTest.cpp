/*
 * Checks that a ClientRoot registers its app delegate, network handler and parser as the
 * process-wide shared instances while it lives, starting offline on the login view. It also checks
 * that the handler and delegate are cleared again once it is destroyed. A CHI command sent through
 * a CmdHelper gets the fake server's scripted reply within half a second. A REV helper is left
 * waiting as the root goes out of scope, and thirty simulated seconds then run so any leftover
 * timer fires with no root.
 */
#include <gtest/gtest.h>

#include "app/ClientRoot.h"
#include "core/CmdHelper.h"
#include "peer/FakeMessagingServer.h"
#include "platform/sim/SimWorld.h"
#include "support/TempDir.h"

using platform::seconds;

TEST(ClientRootMessaging, RootMakesTheConnectionReachableAndSharedUntilItGoes) {
  testsupport::ScopedXdgHome home;
  testsupport::TempDir dir;
  platform::sim::SimWorld world(dir.path());
  peer::FakeMessagingServer server;
  server.listenOn(world.network, "10.0.0.5", 5222);
  server.expect("CHI").send("CHI 0\nCmdID:1\n\n");
  {
    app::ClientRoot root(world.platform());
    ASSERT_EQ(core::AppDelegate::shared(), &root.appDelegate());
    ASSERT_EQ(core::NetworkHandler::sharedHandler(), &root.networkHandler());
    ASSERT_EQ(core::UnpackParse::sharedParser(), &root.unpackParse());
    EXPECT_EQ(root.appDelegate().userStatus(), core::UserStatusOffline);
    EXPECT_EQ(root.appDelegate().applicationCurrentView(), core::CurrentViewLogin);

    ASSERT_TRUE(root.networkHandler().connectionToServer("10.0.0.5", 5222));
    world.loop.runUntilIdle();
    root.appDelegate().setUserStatus(core::UserStatusOnline);
    root.networkHandler().startCheckSendQueue();
    bool replied = false;
    auto helper = core::CmdHelper::initWithRequest(core::KvxCommand("CHI"));
    helper->setResponseBlock([&](const core::KvxCommand&) { replied = true; });
    helper->send();
    world.loop.runFor(seconds(0.5));
    EXPECT_TRUE(replied);
    // A helper still waiting when the root goes must not outlive it badly.
    core::CmdHelper::initWithRequest(core::KvxCommand("REV"))->send();
  }
  EXPECT_EQ(core::NetworkHandler::sharedHandler(), nullptr);
  EXPECT_EQ(core::AppDelegate::shared(), nullptr);
  world.loop.runFor(seconds(30));
}
