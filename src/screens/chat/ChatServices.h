#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QImage>

#include "data/Message.h"
#include "data/PlayerDelegate.h"
#include "platform/NotificationCenter.h"
#include "platform/Queues.h"
#include "platform/RunLoop.h"
#include "rtcsdk/CallViewController.h"
#include "rtcsdk/RTCSdkDelegate.h"
#include "rtcsdk/RtcParameter.h"
#include "screens/chat/ChatOpenings.h"
#include "screens/chat/GroupDepartures.h"
#include "screens/messages/rows/MessageRowMedia.h"

class QWidget;

namespace data {
class VideoCaptureManager;
}

namespace screens {

class ChatPreparedSends;

// The multimedia manager as the chat screen uses it: the call ring, voice
// playback and the thumbnails of sent pictures. The composition root hands
// in the real manager (a thin adapter); tests a recorder.
class ChatMedia {
 public:
  virtual ~ChatMedia() = default;
  virtual void videoCallingPlay() = 0;
  virtual void videoCallingStop() = 0;
  // Plays a voice clip, stopping the one that plays; `delegate` (not owned)
  // hears its start, end and failure with `message` as the clip's message.
  // A delegate that goes away stops the clip first (playSoundStop).
  virtual void playVoice(const std::filesystem::path& /*file*/, const std::shared_ptr<data::Message>& /*message*/,
                         data::PlayerDelegate* /*delegate*/) {}
  // Stops a voice clip that plays (the screen goes away).
  virtual void playSoundStop() {}
  // Keeps a 150 x 150 thumbnail of the sent picture under its GUID.
  virtual void generateThumb(const std::filesystem::path& /*picture*/, const std::string& /*guid*/) {}
  // The thumbnails and voice lengths the message rows show; none known by default.
  virtual MessageRowMedia rowMedia() { return {}; }
  // Tells `known` (main thread) the attachment name of a clip whose length
  // became known after its rows were shown, until the token goes.
  virtual std::shared_ptr<void> whenDurationKnown(std::function<void(const std::string& name)> /*known*/) {
    return nullptr;
  }
  // Tells `ready` (main thread) the file name of a picture whose thumbnail
  // was decoded after its rows were shown, until the token goes.
  virtual std::shared_ptr<void> whenThumbnailReady(std::function<void(const std::string& name)> /*ready*/) {
    return nullptr;
  }
};

// The call SDK's facade as the chat screen calls it: the call server's
// address, placing a call (the screen presents the SDK's call screen and
// serves its views), the peer's acceptance and the end. The program's is
// the SDK's process-wide instance (RtcSdkChatCalls).
class ChatCallService {
 public:
  virtual ~ChatCallService() = default;
  virtual bool initWithURL(const std::string& address) = 0;
  virtual bool callFrom(const std::string& peer, const std::string& own, const rtcsdk::RtcParameter& parameters,
                        rtcsdk::CallPresenter* presenter, rtcsdk::RTCSdkDelegate* delegate) = 0;
  virtual bool remoteAccept() = 0;
  virtual bool stopCall() = 0;
  // Whether the SDK holds a call (of any screen).
  virtual bool hasCall() const = 0;
  // The screen that placed a call goes: the SDK forgets it.
  virtual void resign(const rtcsdk::CallPresenter* /*presenter*/, const rtcsdk::RTCSdkDelegate* /*delegate*/) {}
};

// The desktop in place of the phone's facilities: the browser and mail
// program (by URL), the clipboard and the picture file dialog.
class ChatDesktop {
 public:
  virtual ~ChatDesktop() = default;
  // Opens the URL in the program the desktop has for its scheme; false when none took it.
  virtual bool openUrl(const std::string& url) = 0;
  // Whether the desktop has a program for the URL's scheme (a mail program
  // for "mailto"), asked before a mail link goes out.
  virtual bool canOpenUrl(const std::string& /*url*/) const { return true; }
  virtual void copyText(const std::string& text) = 0;
  virtual std::string clipboardText() const = 0;
  // Asks the person for a picture file over the window of `asker` (the
  // screen that asks) without waiting: `picked` hears the chosen file later,
  // and only while the asker lives; nothing when the person cancels, or when
  // the asker or the account ends first.
  virtual void pickPictureFile(QWidget& asker, std::function<void(const std::filesystem::path&)> picked) = 0;
};

// What a chat screen is given besides the managers' class accessors.
struct ChatServices {
  platform::RunLoop& loop;
  platform::NotificationCenter& notifications;
  platform::GlobalPool& pool;
  std::shared_ptr<ChatMedia> media;        // none: no ring, no thumbnails
  std::shared_ptr<ChatCallService> calls;  // none: calls are not offered
  std::shared_ptr<ChatDesktop> desktop;    // none: links, copy and pickers do nothing
  // A person's picture by account (the directory's avatar); none: no picture.
  std::function<QImage(const std::string& account)> avatarPicture;
  // The screens of other areas the chat's rows and bar buttons open.
  ChatOpenings openings = {};
  // The camera, for short videos and pictures; none: the program has no camera.
  data::VideoCaptureManager* capture = nullptr;
  // The account's record of the groups the person left, shared by every
  // chat made with these services; none: a chat makes its own.
  std::shared_ptr<GroupDepartures> groupDepartures = nullptr;
  // Prepares and sends what a person chose (photos, camera pictures, voice
  // and filmed clips) beyond the life of the chat it was chosen in: the
  // program's lives as long as its main screen. None: each chat makes its
  // own, which ends with it.
  std::shared_ptr<ChatPreparedSends> sends = nullptr;
};

}  // namespace screens
