/*
 * Checks the dispatcher UnpackParse, which hands each received command to the receivers registered
 * for its verb, and checks ResponseERR's reading of ERR commands. Commands are cut from wire text
 * with CommandStreamCutter, as a real stream would be. Named receivers log "name:verb" and can run
 * a hook from inside their own call, which is how the tests change registrations or destroy
 * receivers in the middle of a dispatch. The dispatcher is also checked to decipher messages
 * carrying aenflag 37 before receivers see them.
 */
#include <gtest/gtest.h>

#include "MessagingFixture.h"
#include "core/CommandStreamCutter.h"
#include "core/MessageEncryption.h"
#include "core/ResponseERR.h"
#include "core/UnpackParse.h"
#include "platform/Text.h"

using namespace core;

namespace {

// Cuts one command from wire text, where a blank line ends the header. The test fails if no whole
// command came out, and an empty KvxCommand is returned in that case.
KvxCommand received(const std::string& wire) {
  CommandStreamCutter cutter;
  std::optional<KvxCommand> out;
  cutter.parseDataStream(wire, [&](KvxCommand& c) { out = std::move(c); });
  EXPECT_TRUE(out) << wire;
  return out.value_or(KvxCommand());
}

struct Named : UnpacketParserDelegate {
  Named(std::string n, std::vector<std::string>& log) : name(std::move(n)), log(log) {}
  std::string name;
  std::vector<std::string>& log;
  // Runs after the log entry, inside handleResponse, so a hook can change registrations while the
  // dispatcher is still handing out the same command.
  std::function<void()> during;
  void handleResponse(const KvxCommand& c) override {
    log.push_back(name + ":" + c.cmdName);
    if (during) during();
  }
};

}  // namespace

TEST(UnpackParse, HandsOutInRegistrationOrderAndIgnoresDuplicates) {
  UnpackParse d;
  std::vector<std::string> log;
  Named a("a", log), b("b", log);
  // b registers first and so is called first; its second registration neither adds a call nor
  // moves it, which leaves two receivers.
  d.registerResponseDelegate(&b, "NTE");
  d.registerResponseDelegate(&a, "NTE");
  d.registerResponseDelegate(&b, "NTE");
  EXPECT_EQ(d.receiverCount("NTE"), 2u);
  d.parseUnpack(received("NTE NMSG\n\n"));
  // No receiver is registered for "LBD", so it adds nothing to the log.
  d.parseUnpack(received("LBD\n\n"));  // nobody registered: dropped
  EXPECT_EQ(log, (std::vector<std::string>{"b:NTE", "a:NTE"}));
  d.unregisterAllResponseDelegate(&a);
  d.unregisterAllResponseDelegate(&b);
  EXPECT_EQ(d.receiverCount("NTE"), 0u);
}

TEST(UnpackParse, ChangesDuringADispatchApplyFromTheNextCommand) {
  UnpackParse d;
  std::vector<std::string> log;
  Named a("a", log), b("b", log), late("late", log);
  // Receivers added or removed during a dispatch only count from the next command: b, already
  // removed, still gets this one, and late gets only the second.
  a.during = [&] {
    d.registerResponseDelegate(&late, "OUT");
    d.unregisterResponseDelegate(&b, "OUT");
  };
  d.registerResponseDelegate(&a, "OUT");
  d.registerResponseDelegate(&b, "OUT");
  d.parseUnpack(received("OUT\n\n"));
  EXPECT_EQ(log, (std::vector<std::string>{"a:OUT", "b:OUT"}));
  log.clear();
  a.during = nullptr;
  d.parseUnpack(received("OUT\n\n"));
  EXPECT_EQ(log, (std::vector<std::string>{"a:OUT", "late:OUT"}));
  d.unregisterAllResponseDelegate(&a);
  d.unregisterAllResponseDelegate(&late);
}

// A receiver destroyed during a dispatch by the one before it (as a manager
// is, removing itself from its destructor) is not called; one merely removed
// still gets the command in hand, and one the dispatcher owned lives until
// the dispatch is over.
TEST(UnpackParse, ReceiverDestroyedDuringADispatchIsNotCalledWhileARemovedOneIs) {
  // Its destructor unregisters it, so resetting its pointer inside first's hook both removes and
  // destroys it mid-dispatch; the expected log has no "doomed" entry.
  struct SelfRemoving : Named {
    SelfRemoving(std::string n, std::vector<std::string>& log, UnpackParse& d) : Named(std::move(n), log), d(d) {}
    ~SelfRemoving() override { d.unregisterAllResponseDelegate(this); }
    UnpackParse& d;
  };
  UnpackParse d;
  std::vector<std::string> log;
  Named first("first", log), removed("removed", log), last("last", log);
  auto doomed = std::make_unique<SelfRemoving>("doomed", log, d);
  auto owned = std::make_shared<Named>("owned", log);
  // The weak_ptr shows whether owned outlived the dispatch: its holders let go mid-dispatch, yet
  // it is still called, and it is freed once the dispatch ends.
  std::weak_ptr<Named> ownedAlive = owned;
  first.during = [&] {
    doomed.reset();
    d.unregisterResponseDelegate(&removed, "OUT");
    d.unregisterAllResponseDelegate(owned.get());  // the dispatcher held the only other reference
    owned.reset();
  };
  // The registration order is first, doomed, removed, owned, last.
  for (UnpacketParserDelegate* r : std::initializer_list<UnpacketParserDelegate*>{&first, doomed.get(), &removed})
    d.registerResponseDelegate(r, "OUT");
  d.registerResponseDelegate(std::shared_ptr<UnpacketParserDelegate>(owned), "OUT");
  d.registerResponseDelegate(&last, "OUT");
  d.parseUnpack(received("OUT\n\n"));
  EXPECT_EQ(log, (std::vector<std::string>{"first:OUT", "removed:OUT", "owned:OUT", "last:OUT"}));
  EXPECT_TRUE(ownedAlive.expired());
  log.clear();
  first.during = nullptr;
  d.parseUnpack(received("OUT\n\n"));
  EXPECT_EQ(log, (std::vector<std::string>{"first:OUT", "last:OUT"}));
  d.unregisterAllResponseDelegate(&first);
  d.unregisterAllResponseDelegate(&last);
}

TEST(UnpackParse, CommandWithoutVerbIsDropped) {
  UnpackParse d;
  std::vector<std::string> log;
  Named a("a", log);
  // A receiver registered for the empty verb still hears nothing from a command that has no verb.
  d.registerResponseDelegate(&a, "");
  d.parseUnpack(KvxCommand());
  EXPECT_TRUE(log.empty());
  d.unregisterAllResponseDelegate(&a);
}

TEST(UnpackParse, EncipheredMessagesArriveDeciphered) {
  UnpackParse d;
  RecordingReceiver r;
  d.registerResponseDelegate(&r, "MSG");
  d.registerResponseDelegate(&r, "RCM");
  // Content-Length is the UTF-8 byte count of the body, not its number of characters.
  std::string body = "你好，这是一条加密消息";
  std::string wire = "MSG 1\naenflag:37\naenmap:" + MessageEncryption::GetEnmap() +
                     "\n*subject:" + MessageEncryption::EncodeSubject("季度 预算") + "\nContent-Length:" +
                     std::to_string(body.size()) + "\n\n" + MessageEncryption::EncodeContent(body);
  d.parseUnpack(received(wire));
  ASSERT_EQ(r.got.size(), 1u);
  EXPECT_EQ(r.got[0].content, body);
  EXPECT_EQ(r.got[0].GetProp("subject"), "季度 预算");
  // The plain subject is added as "subject", and the enciphered "*subject" is kept beside it.
  EXPECT_TRUE(r.got[0].GetProp("*subject"));

  // The key comes from each message: a sender's other content key works too.
  std::string key = "OtherKey";
  // aenmap carries the content key itself, enciphered under GetConKeyKey and then base64-encoded,
  // so a message enciphered with another key can still be read.
  std::string enmap = platform::base64Encode(MessageEncryption::RC4Encode(key, MessageEncryption::GetConKeyKey()));
  d.parseUnpack(received("RCM\naenflag:37\naenmap:" + enmap + "\nContent-Length:5\n\n" +
                         MessageEncryption::JMContentEncryption("hello", key)));
  ASSERT_EQ(r.got.size(), 2u);
  EXPECT_EQ(r.got[1].content, "hello");
  EXPECT_FALSE(r.got[1].GetProp("subject"));
  d.unregisterAllResponseDelegate(&r);
}

TEST(UnpackParse, OtherFlagsLeaveTheCommandUnchanged) {
  UnpackParse d;
  RecordingReceiver r;
  d.registerResponseDelegate(&r, "MSG");
  std::string enc = MessageEncryption::EncodeContent("hello");
  // Flags "0" and "99", and a missing flag, leave the body as it was sent and add no "subject",
  // even though valid key material is present.
  for (std::string flag : {"0", "99", ""}) {
    std::string headers = flag.empty() ? "" : "aenflag:" + flag + "\n";
    d.parseUnpack(received("MSG\n" + headers + "aenmap:" + MessageEncryption::GetEnmap() + "\n*subject:" +
                           MessageEncryption::EncodeSubject("s") + "\nContent-Length:5\n\n" + enc));
    ASSERT_FALSE(r.got.empty());
    EXPECT_EQ(r.got.back().content, enc) << flag;
    EXPECT_FALSE(r.got.back().GetProp("subject")) << flag;
  }
  // "37" with damaged key material: the subject is empty, the body is left as it came.
  d.parseUnpack(received("MSG\naenflag:37\naenmap:!!!\n*subject:???\nContent-Length:5\n\n" + enc));
  EXPECT_EQ(r.got.back().GetProp("subject"), "");
  EXPECT_EQ(r.got.back().content, enc);
  d.unregisterAllResponseDelegate(&r);
}

TEST(ResponseERR, ReadsCodeAndMethodOnlyWithACode) {
  ResponseERR full;
  // The code is the first parameter, and the method comes from the "method" property.
  full.unpackResolve(received("ERR 400\nmethod:PSW\n\n"));
  EXPECT_EQ(full.errCode, "400");
  EXPECT_EQ(full.methodName, "PSW");

  ResponseERR noMethod;
  noMethod.unpackResolve(received("ERR 7\n\n"));
  EXPECT_EQ(noMethod.errCode, "7");
  EXPECT_FALSE(noMethod.methodName);

  ResponseERR shortCmd;
  // With no parameter neither field is set, even though a "method" property is present.
  shortCmd.unpackResolve(received("ERR\nmethod:USR\n\n"));
  EXPECT_FALSE(shortCmd.errCode);
  EXPECT_FALSE(shortCmd.methodName);
}
