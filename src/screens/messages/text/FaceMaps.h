#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace screens {

// A dictionary resource of texts: the face map ("smiley_<n>" -> face name)
// or the face image map (face name -> image name).
using FaceDictionary = std::map<std::string, std::string>;

inline constexpr const char* kFaceMapResource = "faceMap.plist";
inline constexpr const char* kFaceImageMapResource = "faceMapImage.plist";
// The face keyboard offers at most this many faces, numbers 0 to 92.
inline constexpr int kMaxFaces = 93;

// The dictionary resource of that name (see BundleResources.h), read on first
// use and kept; empty for an unknown name or a file that is not a dictionary
// of texts. Safe from any thread.
const FaceDictionary& bundleDictionary(std::string_view resourceName);
inline const FaceDictionary& faceMap() { return bundleDictionary(kFaceMapResource); }
inline const FaceDictionary& faceImageMap() { return bundleDictionary(kFaceImageMapResource); }

// "smiley_<n>": the face map's key of face number n and the face's image on
// the keyboard.
std::string faceImageName(int faceNumber);

// The face name that choosing face number n inserts: the face map's value
// for its key; nothing when the map has no such entry.
std::optional<std::string> faceNameForNumber(const FaceDictionary& faceMap, int faceNumber);

}  // namespace screens
