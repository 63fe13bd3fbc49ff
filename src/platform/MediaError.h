#pragma once
#include <string>

namespace platform {

// What a media object reports when it fails: where the failure came from
// ("GStreamer", "Resource", ...) and a text for people.
struct MediaError {
  std::string domain;
  std::string description;
};

}  // namespace platform
