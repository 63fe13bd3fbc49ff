/*
 * Dispatches each received command to the receivers registered for its verb, after deciphering it
 * in place. Each verb maps to a shared list that is never edited: add and
 * unregisterResponseDelegate build a new list and swap it in, so the list parseUnpack copies stays
 * unchanged while receivers register or unregister inside handleResponse.
 */
#include "core/UnpackParse.h"

#include <algorithm>

#include "core/MessageEncryption.h"
#include "core/PropertyKeys.h"
#include "platform/Logger.h"

namespace core {

UnpackParse::~UnpackParse() {
  // Receivers held here may unregister from their destructors: let them find an empty map.
  auto lists = std::move(mResponseDelegates);
  mResponseDelegates.clear();
  lists.clear();
}

void UnpackParse::add(Entry entry, const std::string& verb) {
  auto& slot = mResponseDelegates[verb];
  // operator[] creates a null slot on a verb's first use. A receiver already listed is ignored,
  // whether it came in owned or not.
  if (slot && std::any_of(slot->begin(), slot->end(), [&](const Entry& e) { return e.receiver == entry.receiver; }))
    return;
  // For example, a list of 2 becomes a new list of 3, while a dispatch under way keeps the old 2.
  auto next = std::make_shared<List>(slot ? *slot : List{});
  next->push_back(std::move(entry));
  slot = std::move(next);
}

void UnpackParse::registerResponseDelegate(UnpacketParserDelegate* receiver, const std::string& verb) {
  if (receiver) add(Entry{receiver, nullptr, receiver->lifeToken()}, verb);
}

void UnpackParse::registerResponseDelegate(std::shared_ptr<UnpacketParserDelegate> receiver, const std::string& verb) {
  if (!receiver) return;
  auto* raw = receiver.get();
  add(Entry{raw, std::move(receiver), raw->lifeToken()}, verb);
}

void UnpackParse::unregisterResponseDelegate(UnpacketParserDelegate* receiver, const std::string& verb) {
  auto it = mResponseDelegates.find(verb);
  if (it == mResponseDelegates.end() || !it->second) return;
  const List& list = *it->second;
  // A receiver that is not listed leaves the list untouched, with no new allocation.
  if (std::none_of(list.begin(), list.end(), [&](const Entry& e) { return e.receiver == receiver; })) return;
  auto next = std::make_shared<List>();
  for (const auto& e : list)
    if (e.receiver != receiver) next->push_back(e);
  // The old list may hold the last reference to the receiver: release it after the swap.
  auto old = std::move(it->second);
  // The old list is destroyed at scope end, after the map holds the new list.
  it->second = std::move(next);
}

void UnpackParse::unregisterAllResponseDelegate(UnpacketParserDelegate* receiver) {
  std::vector<std::string> verbs;
  // The verbs are copied first so the loop does not depend on map changes made by receivers
  // released while unregistering.
  for (const auto& [verb, list] : mResponseDelegates) verbs.push_back(verb);
  for (const auto& verb : verbs) unregisterResponseDelegate(receiver, verb);
}

std::size_t UnpackParse::receiverCount(const std::string& verb) const {
  auto it = mResponseDelegates.find(verb);
  return it == mResponseDelegates.end() || !it->second ? 0 : it->second->size();
}

void UnpackParse::decipher(KvxCommand& command) {
  auto flag = command.GetProp(props::kAenflag);
  // A missing flag or "0" means plain text; only "37" is deciphered.
  if (!flag || *flag == "0") return;
  if (*flag != "37") {
    LOG_WARN("Unknown encryption type.");
    return;
  }
  auto subject = command.GetProp(props::kEncSubject);
  if (subject && !subject->empty())
    command.dicProperty[props::kSubject] = MessageEncryption::DecodeSubject(*subject);
  auto enmap = command.GetProp(props::kAenmap);
  if (enmap && !enmap->empty())
    command.content = MessageEncryption::DecodeContent(command.content, MessageEncryption::DecodeEnmap(*enmap));
}

void UnpackParse::parseUnpack(KvxCommand& command) {
  if (command.arrayParam.empty()) {
    LOG_VERBOSE("received a command without a verb; dropped");
    return;
  }
  command.cmdName = command.arrayParam.front();
  std::shared_ptr<const List> receivers;
  // Copying the pointer keeps this list alive even if it is replaced during the dispatch.
  if (auto it = mResponseDelegates.find(command.cmdName); it != mResponseDelegates.end()) receivers = it->second;
  // This runs even with no receivers, because the caller's command is changed in place.
  decipher(command);
  if (!receivers) return;
  // The snapshot keeps owned receivers alive; a receiver destroyed by one
  // called before it is skipped.
  for (const Entry& e : *receivers)
    if (!e.alive.expired()) e.receiver->handleResponse(command);
}

}  // namespace core
