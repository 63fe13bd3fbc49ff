/*
 * Builds the service bundles handed to the main screen, the chat screens and the incoming-call
 * screen. They read the root's managers through lambdas that capture the root by reference, so the
 * root must outlive every screen built from them. Data-layer pictures become a ui::Image only when
 * they are QtImage; anything else gives an empty image. makeMainScreen puts makeChatServices'
 * result into the screen factory's services, and chat screens reach other areas' screens through
 * chatOpenings.
 */
#include "app/MainScreenServices.h"

#include "app/ClientRoot.h"
#include "app/QtImageDecoder.h"
#include "data/AccountKey.h"
#include "data/UnreadRecount.h"
#include "screens/catalog/ScreenCatalog.h"
#include "screens/chat/ChatPreparedSends.h"
#include "screens/chat/QtChatDesktop.h"
#include "screens/calls/CallServerAddress.h"
#include "screens/chat/RtcSdkChatCalls.h"
#include "screens/contacts/UserDetailOpening.h"
#include "screens/documents/DocDetailViewController.h"
#include "screens/files/FileOpenings.h"
#include "screens/groups/GroupOpenings.h"
#include "ui/NavigationController.h"
#include "ui/ProgressNotice.h"
#include "shell/SlideMenuViewController.h"

namespace app {

namespace {

// An empty string when no account is current, which avatarPicture answers with a null picture.
std::string ownAccount(ClientRoot& root) { return root.myUser().currentAccount().value_or(""); }

// The data layer's pictures are the program's QtImage.
ui::Image pictureOf(const data::ImageRef& image) {
  // Any other image type, or no image at all, gives an empty ui::Image, since dynamic_cast of a
  // null or foreign pointer yields null.
  if (const auto* picture = dynamic_cast<const QtImage*>(image.get())) return ui::Image(picture->image());
  return {};
}

// Declared ahead because ownAvatar, just below, calls it before its definition further down.
QImage avatarPicture(ClientRoot& root, const std::string& account);

ui::Image ownAvatar(ClientRoot& root) {
  QImage picture = avatarPicture(root, ownAccount(root));
  // A null picture (no account, or an avatar that is not a QtImage) becomes a default ui::Image
  // rather than a wrapped null QImage.
  return picture.isNull() ? ui::Image() : ui::Image(picture);
}

// The multimedia manager as the chat screen uses it.
class ChatMediaAdapter : public screens::ChatMedia {
 public:
  explicit ChatMediaAdapter(data::MultimediaManager& media) : media_(media) {}
  void videoCallingPlay() override { media_.videoCallingPlay(); }
  void videoCallingStop() override { media_.videoCallingStop(); }
  void playVoice(const std::filesystem::path& file, const std::shared_ptr<data::Message>& message,
                 data::PlayerDelegate* delegate) override {
    // The delegate and the message are handed to the manager before playRecordUrl, so both are in
    // place once playback starts.
    media_.setPlayerDelegate(delegate);
    media_.setCustomObject(message);
    media_.playRecordUrl(file);
  }
  // The stopped clip's screen may be going: the manager forgets it.
  void playSoundStop() override {
    media_.playSoundStop();
    media_.setPlayerDelegate(nullptr);
    media_.setCustomObject({});
  }
  screens::MessageRowMedia rowMedia() override {
    // The lambdas capture the manager by reference, not this adapter, so they stay valid as long
    // as the manager does, even after the adapter is gone.
    data::MultimediaManager& media = media_;
    screens::MessageRowMedia rows;
    rows.thumbSize = [&media](const std::string& name) {
      const data::ThumbSize size = media.getThumbSize(name);
      return QSizeF(size.width, size.height);
    };
    rows.thumbnail = [&media](const std::string& fileName, screens::MessageRowMedia::WholeSize wholeSize) {
      return pictureOf(media.getThumbWithFileID(fileName, wholeSize));
    };
    rows.pictureAbsent = [&media](const std::string& fileName, screens::MessageRowMedia::WholeSize wholeSize) {
      // Only the Absent state counts as no picture; every other state answers false.
      return media.thumbState(fileName, wholeSize) == data::MultimediaManager::ThumbState::Absent;
    };
    rows.duration = [&media](const std::string& name, screens::MessageRowMedia::WholeSize wholeSize) {
      return media.durationOfFile(name, wholeSize);
    };
    return rows;
  }
  std::shared_ptr<void> whenDurationKnown(std::function<void(const std::string& name)> known) override {
    return media_.listenForDurations(std::move(known));
  }
  std::shared_ptr<void> whenThumbnailReady(std::function<void(const std::string& name)> ready) override {
    return media_.listenForThumbnails(std::move(ready));
  }

 private:
  data::MultimediaManager& media_;
};

QImage avatarPicture(ClientRoot& root, const std::string& account) {
  // An empty account answers a null image without asking the users manager.
  if (account.empty()) return {};
  data::ImageRef image = root.usersManager().avatarWithAccount(account);
  if (const auto* picture = dynamic_cast<const QtImage*>(image.get())) return picture->image();
  return {};
}

// The screens of other areas the chat's rows and buttons open.
screens::ChatOpenings chatOpenings(platform::NotificationCenter& notifications) {
  screens::ChatOpenings openings;
  openings.userDetails = [](ui::Screen& from, const std::string& account, const std::string& name,
                            const screens::ChatRecordSubject& conversation) {
    // The details hand the chat on to its history, as a chat opened from no search.
    screens::openUserDetail(from, {account, name, conversation.destinationID, conversation.destinationName,
                                   conversation.conversationType, false, conversation.group});
  };
  openings.groupSettings = [](ui::Screen& from, const std::shared_ptr<data::EnterpriseOrg>& group,
                              const std::string& groupID, const std::string& chatName) {
    // The chat's name stands in for a missing record or name.
    if (!group) return screens::openGroupSettings(from, groupID, chatName);
    // Edited on a copy, so the shared record the chat holds keeps its own name. An unset or empty
    // orgName takes the chat's name, so a chat titled Sales opens settings named Sales.
    data::EnterpriseOrg record = *group;
    if (!record.orgName || record.orgName->empty()) record.orgName = chatName;
    screens::openGroupSettings(from, record);
  };
  openings.attachmentDetail = [&notifications](ui::Screen& from, const std::string& id, const std::string& name,
                                               const std::string& size) {
    screens::openAttachmentDetail(from, notifications, id, name, size);
  };
  openings.folderList = [&notifications](ui::Screen& from, const data::Message& message,
                                         std::optional<std::int64_t> type) {
    // A copy, so changing its type below leaves the chat's own message as it was.
    auto folder = std::make_shared<data::Message>(message);
    // A mixed message's folder piece lists like a folder message.
    if (type) folder->msgType = data::MsgTypeFolder;
    screens::openFolderList(from, notifications, std::move(folder));
  };
  openings.documentDetail = [&notifications](ui::Screen& from, std::shared_ptr<core::DocumentFile> file) {
    ui::NavigationController* navigation = from.navigationController();
    // A screen outside any navigation stack opens nothing.
    if (!navigation) return;
    auto* details = new screens::DocDetailViewController(std::move(file), notifications);
    details->setHidesBottomBarWhenPushed(true);
    navigation->pushViewController(details, true);
  };
  return openings;
}

}  // namespace

screens::ChatServices makeChatServices(ClientRoot& root) {
  auto& platform = root.platform();
  // Each call makes a new media adapter, call object and desktop object; the avatar lambda keeps
  // only a reference to the root.
  screens::ChatServices services{platform.loop,
                                 platform.notifications,
                                 platform.pool,
                                 std::make_shared<ChatMediaAdapter>(root.multimediaManager()),
                                 std::make_shared<screens::RtcSdkChatCalls>(),
                                 std::make_shared<screens::QtChatDesktop>(),
                                 [&root](const std::string& account) { return avatarPicture(root, account); }};
  services.openings = chatOpenings(platform.notifications);
  // Points into the root, so it is valid only as long as the root is.
  services.capture = &root.videoCaptureManager();
  // Kept by every chat's copy of these services: as long as the main screen,
  // the account's session.
  services.groupDepartures = std::make_shared<screens::GroupDepartures>(platform.notifications);
  // The sends share the chat services' media adapter and departures object, and their failures
  // show as an error notice for kErrorSeconds.
  services.sends = std::make_shared<screens::ChatPreparedSends>(
      platform.pool, &platform.largeDecodes, services.media,
      [](const std::string& text) {
        ui::ProgressNotice::showError(QString::fromStdString(text), ui::ProgressNotice::kErrorSeconds);
      },
      services.groupDepartures);
  return services;
}

screens::RTCViewController::Services makeIncomingCallServices(ClientRoot& root) {
  screens::IncomingCallModel::Services call{root.conversationManager(), &root.multimediaManager(),
                                            root.calls().sdk(), root.myUser().currentAccount(),
                                            screens::callServerAddress(root.prefs().AVAddress, true,
                                                                       screens::builtInFallbackHost())};
  return {std::move(call), root.platform().notifications,
          [&root](const std::string& account) { return avatarPicture(root, account); },
          [&root](const std::string& account) -> std::optional<std::string> {
            const auto& users = root.usersManager().usersDict();
            // The lookup goes by data::accountKey(account), not the raw account. An unknown
            // account, or one stored with a null entry, answers nullopt rather than an empty name.
            auto found = users.find(data::accountKey(account));
            if (found == users.end() || !found->second) return std::nullopt;
            return found->second->userName;
          }};
}

shell::MainTabViewController* makeMainScreen(ClientRoot& root, std::function<void()> logout) {
  auto& notifications = root.platform().notifications;
  // The conversation manager holds every stored conversation from login on,
  // with the stored counts: the badge sums those instead of reading the
  // store on every message.
  auto heldUnreadCount = [&root] {
    return data::UnreadRecount::unreadMessageCount(root.conversationManager().conversationDict());
  };
  auto storedAnnouncements = [&root] {
    // With the account database closed, an empty list is answered instead of a read.
    return root.dao().isOpen() ? root.dao().loadAllAnnouncement() : data::RecordList<data::Announcement>{};
  };
  // The conversation list counts what the conversation manager holds.
  auto heldConversations = [&root] {
    // Built afresh on each call from the manager's dictionary, in the order that dictionary
    // iterates.
    data::RecordList<data::Conversation> list;
    for (const auto& [id, conversation] : root.conversationManager().conversationDict()) list.push_back(conversation);
    return list;
  };
  screens::ScreenServices screenServices{notifications, heldConversations, storedAnnouncements, std::move(logout),
                                         &root.platform().preferences, pictureOf};
  screenServices.rememberedPassword = &root.rememberedPassword();
  screenServices.chat.emplace(makeChatServices(root));
  // Each call builds a new menu screen; its avatar and name lambdas read the root afresh on every
  // call rather than once.
  auto makeSlideMenu = [&root]() -> ui::Screen* {
    shell::SlideMenuViewController::Services menu{
        root.platform().notifications,
        [&root] { return ownAvatar(root); },
        [&root] {
          const auto& me = root.myUser().myUserInfo();
          // No user record yet, or one without a name, gives an empty name.
          return me ? me->userName.value_or("") : std::string();
        },
        [&root] {
          const std::string account = ownAccount(root);
          // Asks the users manager for the own account's contact info; nothing is asked while no
          // account is current.
          if (!account.empty()) root.usersManager().prepareToGetContactInfo(account);
        }};
    return new shell::SlideMenuViewController(std::move(menu));
  };
  shell::MainTabViewController::Services services{
      notifications,
      screens::makeScreenFactory(std::move(screenServices)),
      heldUnreadCount,
      storedAnnouncements,
      makeSlideMenu,
      [&root](const std::shared_ptr<data::ConversationManagerDelegate>& delegate) {
        // Registration goes through this lambda, so the main screen's services carry no
        // conversation manager of their own.
        root.conversationManager().registerConvDelegate(delegate);
      }};
  // Created without a parent, so the caller takes it over.
  return new shell::MainTabViewController(std::move(services));
}

}  // namespace app
