#pragma once
#include <functional>
#include <set>
#include <string>

#include "data/Message.h"
#include "platform/RunLoop.h"
#include "platform/Timer.h"
#include "screens/messages/rows/MessageRowMedia.h"

namespace screens {

// What arrived for the rows of a chat (or its history) after they were
// built: thumbnails decoded, clip lengths found, downloads finished. They
// come in bursts (a mixed message's two hundred pictures, a page of voice
// clips): each is kept until the next frame, and then every row that shows
// any of them is refreshed once, however many arrived for it.
class ChatRowRefreshes {
 public:
  // One frame at 60 Hz; the refreshes fall on the frame grid of the loop's clock.
  static constexpr platform::Duration kFrame{16};

  struct Arrivals {
    // Picture files whose thumbnails are at hand now.
    std::set<std::string> pictures;
    // Voice clips (by attachment name) whose lengths are known now.
    std::set<std::string> clips;
    // Files (by GUID) whose downloads ended.
    std::set<std::string> files;

    bool empty() const { return pictures.empty() && clips.empty() && files.empty(); }
    // Whether the row of `message` shows something new: its own file came,
    // or its picture or clip, or one of a mixed message's thumbnails, is
    // at hand. A mixed message's picture whose file came is asked for its
    // thumbnail here, which is decoded off the main thread: until that is
    // at hand (it arrives among `pictures`) the row shows what it showed.
    bool changeRowOf(const data::Message& message, const MessageRowMedia& media) const;
  };
  using Refresh = std::function<void(const Arrivals& arrivals)>;

  ChatRowRefreshes(platform::RunLoop& loop, Refresh refresh);
  ChatRowRefreshes(const ChatRowRefreshes&) = delete;
  ChatRowRefreshes& operator=(const ChatRowRefreshes&) = delete;

  void pictureReady(const std::string& fileName);
  void clipKnown(const std::string& attachmentName);
  void fileEnded(const std::string& guid);
  // How many refreshes ran.
  std::size_t refreshCount() const { return refreshes_; }

 private:
  void schedule();
  void fire();

  platform::RunLoop& loop_;
  Refresh refresh_;
  platform::Timer timer_;
  Arrivals waiting_;
  std::size_t refreshes_ = 0;
};

}  // namespace screens
