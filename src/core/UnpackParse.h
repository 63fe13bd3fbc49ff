#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/KvxCommand.h"
#include "core/SharedInstance.h"
#include "core/UnpacketParserDelegate.h"

namespace core {

// The dispatcher of every command received on the messaging connection:
// deciphers enciphered chat messages ("aenflag" "37") in place, then hands the
// command to each receiver registered for its verb, in registration order.
// Replies are matched by verb alone: the protocol carries no request id.
//
// A verb's list is replaced, never changed in place, so registrations made or
// removed during a dispatch apply from the next command on: a receiver removed
// meanwhile still gets the command in hand. A receiver destroyed meanwhile is
// skipped; one the dispatcher owns lives until the dispatch is over.
class UnpackParse {
 public:
  UnpackParse() = default;
  ~UnpackParse();
  UnpackParse(const UnpackParse&) = delete;
  UnpackParse& operator=(const UnpackParse&) = delete;

  static UnpackParse* sharedParser() { return SharedInstance<UnpackParse>::get(); }

  // A receiver that lives longer than its registration (the managers); it
  // must remove itself before it is destroyed. Registering twice for a verb
  // has no effect.
  void registerResponseDelegate(UnpacketParserDelegate* receiver, const std::string& verb);
  // A receiver that the dispatcher keeps alive while it is registered.
  void registerResponseDelegate(std::shared_ptr<UnpacketParserDelegate> receiver, const std::string& verb);
  void unregisterResponseDelegate(UnpacketParserDelegate* receiver, const std::string& verb);
  void unregisterAllResponseDelegate(UnpacketParserDelegate* receiver);

  // Dispatches one complete received command. A command without any
  // parameter (no verb) is dropped.
  // Deciphers in place, then hands the command on.
  void parseUnpack(KvxCommand& command);
  void parseUnpack(KvxCommand&& command) { parseUnpack(command); }

  std::size_t receiverCount(const std::string& verb) const;

 private:
  struct Entry {
    UnpacketParserDelegate* receiver;
    std::shared_ptr<UnpacketParserDelegate> owner;
    std::weak_ptr<const void> alive;  // expires with the receiver
  };
  using List = std::vector<Entry>;

  void add(Entry entry, const std::string& verb);
  static void decipher(KvxCommand& command);

  std::map<std::string, std::shared_ptr<const List>> mResponseDelegates;
};

}  // namespace core
