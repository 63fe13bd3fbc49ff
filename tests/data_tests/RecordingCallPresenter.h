#pragma once
#include <vector>

#include "data/IncomingCallPresenter.h"

// Shows the incoming-call controller by writing down what it was given.
struct RecordingCallPresenter : data::IncomingCallPresenter {
  std::vector<data::IncomingCall> shown;
  bool hasScreen = true;
  bool presentIncomingCall(const data::IncomingCall& call) override {
    if (!hasScreen) return false;
    shown.push_back(call);
    return true;
  }
};
