#pragma once

// Names of the notifications between subsystems, spelled as the system
// spells them. Beside each: who posts it and what its object holds. One table
// for the whole client: add new names here.
namespace core::notifications {

// Messaging connection, when an online connection ends. Object: none.
inline constexpr char kServerStopConnecteNotification[] = "ServerStopConnecteNotification";  // closed by the server
inline constexpr char kServerStopLoginingConnecteNotification[] =
    "ServerStopLoginingConnecteNotification";  // "Connection refused"

// Connection manager (and the application delegate for a disconnect found on
// the return to the foreground). Object: none.
inline constexpr char kNetworkConnectedNotification[] = "kNetworkConnectedNotification";        // login complete
inline constexpr char kNetworkDisconnectedNotification[] = "kNetworkDisconnectedNotification";  // no network
inline constexpr char kNetworkReconnectNotification[] = "kNetworkReconnectNotification";        // reconnect started
inline constexpr char kNetworkConnecteTimeoutNotification[] =
    "kNetworkConnecteTimeoutNotification";  // a reconnect ran out of time

// Avatar cache, when an avatar was downloaded. Object:
// std::map<std::string, std::string> keyed by the account.
inline constexpr char kDownloadAvatarNotification[] = "kDownloadAvatarNotification";

// Application delegate, after a login hand-off URL was taken. Object: none.
inline constexpr char kLoginFromOtherApp[] = "loginFromOtherApp";

// Directory manager, when a user's details arrived. Object:
// std::map<std::string, data::QZUser> from the account to its record.
inline constexpr char kUserInfoFinishNotification[] = "kUserInfoFinishNotification";

// Document-server client, on the main thread.
// A folder listing: `core::DocumentItemList`, the folders then the files in
// listing order; posted once per file and once more when every folder's
// rights are known.
inline constexpr char kNotificationChildDocumentsListDoc[] = "kNotificationChildDocumentsListDoc";
// A download written to the document folder: the document's ObjID (std::string).
inline constexpr char kNotificationFininshDownloadDoc[] = "kNotificationFininshDownloadDoc";
// A download failed: std::map<std::string, std::string>, one entry, the
// document's ObjID to the reason (the server's error code).
inline constexpr char kNotificationErrorDownloadDoc[] = "kNotificationErrorDownloadDoc";

// Conversation manager (received messages, sends, announcements, searches).
// Object: none.
inline constexpr char kNewIMNotification[] = "kNewIMNotification";          // a received message was filed
inline constexpr char kNotificationLoginOut[] = "NotificationLoginOut";      // the server sent "DPU"
inline constexpr char kRefreshAnnoucementListCtrl[] = "RefreshAnnoucementListCtrl";  // announcements changed
// Object: std::shared_ptr<data::Announcement>, the announcement read from the "RBD" reply.
inline constexpr char kRefreshAnnoucementDetailCtrl[] = "RefreshAnnoucementDetailCtrl";
// A received group-control message from a member of its group. Object:
// std::shared_ptr<data::Message>, the control message ("DeleteGroupMember"
// from the directory manager carries the group ID instead).
inline constexpr char kNotificationGroupReName[] = "NotificationGroupReName";  // "REG"
inline constexpr char kGroupInformationChange[] = "GroupInformationChange";    // "ADD", and after "DEL"
inline constexpr char kDeleteGroupMember[] = "DeleteGroupMember";              // "DEL"
// The other party answered a call. Object: std::string, "1" accepted, "0" refused.
inline constexpr char kRecieviCallingFromOthers[] = "RecieviCallingFromOthers";
// The other party ended the call. Object: std::string "AVEnd".
inline constexpr char kAVEnd[] = "AVEnd";
// The server confirmed a call-control message. Object:
// std::shared_ptr<data::Message> holding only its ID and destination.
inline constexpr char kAgreeChatFromOthers[] = "AgreeChatFromOthers";
// Searches. Object: std::vector<std::shared_ptr<data::QZUser>>, the users found.
inline constexpr char kSearchFinishedeNotification[] = "kSearchFinishedeNotification";  // "SHO"
inline constexpr char kSearchContactChatDetailCtrl[] = "SearchContactChatDetailCtrl";    // "SHU"

// Conversation list and contacts screen: a recounted unread total. Object:
// std::string, the total in decimal.
inline constexpr char kUNREADMESSAGE[] = "UNREADMESSAGE";
// Conversation list: the unread total should be recounted. Object: none.
inline constexpr char kGetAllUnreadMessageCount[] = "getAllUnreadMessageCount";

// File-server client (`FileManager`): the end of a transfer. Object: the
// transfer's record (its file ID identifies the message).
inline constexpr char kNoticationFileGetData[] = "NoticationFileGetData";          // download complete
inline constexpr char kNoticationFileGetDataFail[] = "NoticationFileGetDataFail";  // download failed
inline constexpr char kNoticationFileUploadData[] = "NoticationFileUploadData";    // upload confirmed
inline constexpr char kNoticationFileUploadFail[] = "NoticationFileUploadFail";    // upload failed

}  // namespace core::notifications
