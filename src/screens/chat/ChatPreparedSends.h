#pragma once
#include <QImage>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/Message.h"
#include "platform/LargeDecodeQueue.h"
#include "platform/Queues.h"
#include "screens/chat/ChatDestination.h"

namespace screens {

class ChatMedia;
class GroupDepartures;

// A chat screen as the prepared sends reach it while it lives.
class PreparedSendsChat {
 public:
  virtual ~PreparedSendsChat() = default;
  // The conversation it shows: its destination's ID.
  virtual const std::string& preparedSendsConversation() const = 0;
  // A send of its conversation became `message`: it becomes one of the
  // chat's sends and is handed over; with `showsRow` its row shows at once
  // and it waits for its confirmation here, else the rows are rebuilt from
  // the conversation once it is handed over (a filmed clip).
  virtual void takePreparedSend(const std::shared_ptr<data::Message>& message, bool showsRow) = 0;
  // Why a chosen picture was not sent.
  virtual void showPreparedSendNotice(const std::string& text) = 0;
};

// What a person chose to send in a chat: a picked photo, a camera picture,
// a recorded voice clip, a filmed clip. Each is prepared off the main thread
// (the photo decoded whole and written as a new JPEG on the large-decode
// queue, one at a time; the camera picture written and the clips' sizes read
// on the pool), then made into its message and sent by this holder, which
// the chat's services keep for the account's session: leaving the chat
// while its send is being prepared drops nothing. The message goes to the
// chat of its conversation that lives at that moment (its row, its pending
// list); without one it goes straight to the conversation manager, and the
// chat shows it when it is opened again. A picture that could not be read
// or written, or is larger than a decode may take, is not sent, and the
// chat (or, with none, the window) says why; so is a send into a group the
// person has left, when it is chosen or once it is prepared (its file goes).
// At the holder's end (the
// account's) nothing more is sent, and the files of the sends still being
// prepared are removed. Main thread.
class ChatPreparedSends {
 public:
  // Shows a text over the window (no chat of the send's conversation lives).
  using Notice = std::function<void(const std::string& text)>;
  // A sent picture is a JPEG at this quality (0.2 of the best).
  static constexpr int kPictureQuality = 20;

  // Without `largeDecodes` a photo is decoded on the pool; without
  // `departures` every group takes sends.
  ChatPreparedSends(platform::GlobalPool& pool, platform::LargeDecodeQueue* largeDecodes,
                    std::shared_ptr<ChatMedia> media, Notice notice,
                    std::shared_ptr<GroupDepartures> departures = nullptr);
  ~ChatPreparedSends();
  ChatPreparedSends(const ChatPreparedSends&) = delete;
  ChatPreparedSends& operator=(const ChatPreparedSends&) = delete;

  // A picked picture: written upright as "<GUID>_1-<date>.jpg" in the
  // account's file folder, then sent with a thumbnail.
  void sendPicture(const ChatDestination& destination, const std::filesystem::path& picture);
  // A picture taken with the camera, sent as a picked one is.
  void sendCameraPicture(const ChatDestination& destination, const QImage& picture);
  // A finished recording: `fileName` and `guid` as the recorder reports them.
  void sendVoice(const ChatDestination& destination, const std::string& fileName, const std::string& guid);
  // The filmed clip at `path`: its size read, then sent as a file that keeps
  // "sending" whatever the client's state; nothing for an empty path.
  void sendShortVideo(const ChatDestination& destination, const std::string& path, const std::string& name);

  // A chat screen, from its making to its end.
  void attach(PreparedSendsChat& chat);
  void detach(PreparedSendsChat& chat);
  // The sends still being prepared.
  std::size_t preparing() const { return preparing_.size(); }

 private:
  struct Preparation;
  // A picture to be written as "<GUID>_1-<date>.jpg" in the account's file
  // folder; none without the folder.
  static std::shared_ptr<Preparation> pictureTo(const ChatDestination& destination);
  void start(std::shared_ptr<Preparation> preparation, std::function<void(Preparation&)> work, bool large);
  void prepared(const std::shared_ptr<Preparation>& preparation);
  PreparedSendsChat* chatOf(const std::string& conversation) const;
  // Shows why a send of that conversation was not made: in its chat, or over the window.
  void tell(const std::string& conversation, const char* key) const;
  // Whether the person may still send there; if not, says so and removes
  // `file` (none: nothing to remove) off the main thread.
  bool takesSendsTo(const ChatDestination& destination, const std::filesystem::path& file);

  platform::GlobalPool& pool_;
  platform::LargeDecodeQueue* largeDecodes_;
  std::shared_ptr<ChatMedia> media_;
  Notice notice_;
  std::shared_ptr<GroupDepartures> departures_;
  // The latest made last.
  std::vector<PreparedSendsChat*> chats_;
  std::vector<std::shared_ptr<Preparation>> preparing_;
  // The completions check it, so none runs after the holder is gone.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace screens
