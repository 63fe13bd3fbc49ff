#pragma once

namespace app {

// Makes SIGTERM and SIGINT quit the Qt event loop, so the program leaves
// through its normal shutdown (the store is closed, timers stopped).
void quitOnTerminationSignals();

}  // namespace app
