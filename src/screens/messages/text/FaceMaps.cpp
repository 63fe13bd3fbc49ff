/*
 * Loads dictionary resources of texts once per name and finds face names by face number.
 * bundleDictionary caches each parsed dictionary under one mutex; faceNameForNumber looks up the
 * key that faceImageName builds.
 */
#include "screens/messages/text/FaceMaps.h"

#include <mutex>

#include "platform/PropertyList.h"
#include "screens/messages/text/BundleResources.h"

namespace screens {

namespace {

FaceDictionary readDictionary(std::string_view name) {
  FaceDictionary out;
  const auto text = bundleResourceText(name);
  if (!text) return out;
  const auto plist = platform::readPlistText(std::string(*text));
  if (!plist) return out;
  for (const auto& [key, value] : *plist) {
    // Entries whose value is not a string are dropped.
    if (const auto* s = std::get_if<std::string>(&value)) out.emplace(key, *s);
  }
  return out;
}

}  // namespace

const FaceDictionary& bundleDictionary(std::string_view resourceName) {
  static std::mutex mutex;
  static std::map<std::string, FaceDictionary, std::less<>> loaded;
  std::lock_guard lock(mutex);
  auto it = loaded.find(resourceName);
  // A resource that fails to read is kept as an empty dictionary, so it is not read again. Map
  // nodes do not move, so the returned reference stays valid.
  if (it == loaded.end()) it = loaded.emplace(std::string(resourceName), readDictionary(resourceName)).first;
  return it->second;
}

std::string faceImageName(int faceNumber) { return "smiley_" + std::to_string(faceNumber); }

std::optional<std::string> faceNameForNumber(const FaceDictionary& faceMap, int faceNumber) {
  auto it = faceMap.find(faceImageName(faceNumber));
  if (it == faceMap.end()) return std::nullopt;
  return it->second;
}

}  // namespace screens
