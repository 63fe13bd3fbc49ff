#pragma once
#include <memory>

#include "data/Message.h"

namespace data {

// What the media manager tells of a voice clip it plays, with the message
// whose clip it is (its `customObject`), on the main thread. Every method is
// optional.
class PlayerDelegate {
 public:
  virtual ~PlayerDelegate() = default;
  virtual void recorderDidStartPlay(const std::shared_ptr<Message>& /*message*/) {}
  virtual void recorderDidStopPlay(const std::shared_ptr<Message>& /*message*/) {}
  virtual void recorderDidFailPlay(const std::shared_ptr<Message>& /*message*/) {}
};

}  // namespace data
