#pragma once
#include <functional>
#include <string>
#include <vector>

#include "data/ImageDecoder.h"
#include "platform/NotificationCenter.h"
#include "ui/Image.h"

namespace ui {
class Screen;
}

namespace screens {

// The platform's text-message composer. The desktop has none (the members
// screen then says the device cannot send text messages).
class TextMessageComposer {
 public:
  enum class Result { Cancelled, Sent, Failed };
  virtual ~TextMessageComposer() = default;
  virtual bool canSendText() const = 0;
  // Shows a composer over `over` with these recipients and no body; `done`
  // runs once when it has gone.
  virtual void compose(ui::Screen& over, const std::vector<std::string>& recipients,
                       std::function<void(Result)> done) = 0;
};

// What the group member screens are given.
struct GroupMemberServices {
  platform::NotificationCenter& notifications;
  // The screens' picture of an avatar the directory hands out.
  std::function<ui::Image(const data::ImageRef&)> picture;
  // The chat with a member (account, name, whether from a search); none or
  // nullptr opens nothing.
  std::function<ui::Screen*(const std::string& account, const std::string& name, bool isSearch)> singleChat;
  TextMessageComposer* composer = nullptr;
};

}  // namespace screens
