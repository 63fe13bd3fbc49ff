#pragma once
#include <optional>
#include <string>

#include "platform/Clock.h"

namespace core {

enum class NoticeStyle { Dark, Error, Success };

// One-line notices over the status bar: each replaces the one before and
// stays for `shownFor`, or until the next notice when none is given.
class StatusBarNotices {
 public:
  virtual ~StatusBarNotices() = default;
  virtual void show(const std::string& text, NoticeStyle style, std::optional<platform::Duration> shownFor) = 0;
};

}  // namespace core
