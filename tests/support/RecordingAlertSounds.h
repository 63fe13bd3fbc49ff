#pragma once
#include <set>
#include <string>
#include <vector>

#include "data/AlertSounds.h"

namespace testsupport {

// Records what the media manager plays: "<name>.<type> x<loops>" per sound,
// "stop <name>" per stop.
struct RecordingAlertSounds : data::AlertSounds {
  std::vector<std::string> played;
  int vibrations = 0;
  std::set<std::string> missing;  // resources that are not there
  bool play(const std::string& name, const std::string& type, int numberOfLoops) override {
    if (missing.count(name)) return false;
    played.push_back(name + "." + type + " x" + std::to_string(numberOfLoops));
    return true;
  }
  void stop(const std::string& name) override { played.push_back("stop " + name); }
  void vibrate() override { ++vibrations; }
};

}  // namespace testsupport
