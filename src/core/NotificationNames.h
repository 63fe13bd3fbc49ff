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

// Application delegate, after a login hand-off URL was taken. Object: none.
inline constexpr char kLoginFromOtherApp[] = "loginFromOtherApp";
// Application delegate, when the window becomes active or stops being active
// (app::WindowLifeCycle holds the one definition). Object: none.
inline constexpr char kApplicationDidBecomeActiveNotification[] = "UIApplicationDidBecomeActiveNotification";
inline constexpr char kApplicationWillResignActiveNotification[] = "UIApplicationWillResignActiveNotification";


// Directory manager (data::UsersManager). Objects are std::any holding the
// types named here.
// The last view of an "LSV" list was merged. Object: std::string "0".
inline constexpr char kLSVFinishNotification[] = "kLSVFinishNotification";
// The last item of an "LIM" list arrived (object: std::string, the list's
// typed parent ID), or an "NUI" notice changed a signature (object: the
// user's `enterpriseParentID` as std::string, empty when unknown).
inline constexpr char kLIMFinishNotification[] = "kLIMFinishNotification";
// The last group of an "LGV" list arrived. Object:
// std::shared_ptr<std::vector<std::shared_ptr<data::EnterpriseOrg>>>, the
// manager's own `groupArray`.
inline constexpr char kGroupContactList[] = "GroupContactList";
// A presence notice. Object: std::shared_ptr<data::QZUser>, the directory's record.
inline constexpr char kUserStatusNotification[] = "kUserStatusNotification";
// A details reply was merged. Object:
// std::map<std::string, std::shared_ptr<data::QZUser>>, account -> record.
inline constexpr char kUserInfoFinishNotification[] = "kUserInfoFinishNotification";
// After each details reply, with the same object as kUserInfoFinishNotification;
// and when an avatar picture is ready, with
// std::map<std::string, data::ImageRef>, account -> picture.
inline constexpr char kDownloadAvatarNotification[] = "kDownloadAvatarNotification";
// A user's signature changed ("NUI"). Object: none.
inline constexpr char kRefreshSignature[] = "refreshSignature";
// A details reply about the own account was copied into the own record. Object: none.
inline constexpr char kCONTANTINFODOWN[] = "CONTANTINFODOWN";
// Group replies. Objects: std::string the group ID (CreatNewGroup: the new
// group's ID), or std::vector<std::string> of two (RenameGroup: group ID and
// new name; TransferGroup: group ID and new owner's ID).
inline constexpr char kCreatNewGroup[] = "CreatNewGroup";
inline constexpr char kAddGroupMember[] = "AddGroupMember";
// "DeleteGroupMember" (a "REMX" reply, object the group ID) is declared with
// the conversation manager's names below, which post it too.
inline constexpr char kRenameGroup[] = "RenameGroup";
inline constexpr char kGroupDeleteGroup[] = "GroupDeleteGroup";
inline constexpr char kTransferGroup[] = "TransferGroup";
// The last reply of an "LVF" list, or a list without files. Object:
// data::GroupAttachListing: the group the list answers and the manager's own
// `groupAttachArray`.
inline constexpr char kGroupAttachList[] = "GroupAttachList";
// A "GVI" reply. Object: std::shared_ptr<data::QZGroup>.
inline constexpr char kGroupGroupInfo[] = "GroupGroupInfo";
// The server refused a group or contact operation or a member list ("LIM")
// with "ERR", or it went unanswered (dropped offline, or its connection
// ended). Object: data::DirectoryFailure (the failed verb, the server's code
// and the group or contact the operation named, or the list's typed ID).
inline constexpr char kDirectoryOperationFailed[] = "DirectoryOperationFailed";
// An "NEV" reply for a group, right before "CreatNewGroup". Object:
// data::NewGroupReply (the new group's ID and the creation that asked).
inline constexpr char kNewGroupReply[] = "NewGroupReply";

// Document-server client, on the main thread.
// A folder listing: `core::DocumentItemList`, the folders then the files in
// listing order; posted once, when every folder's rights are known.
inline constexpr char kNotificationChildDocumentsListDoc[] = "kNotificationChildDocumentsListDoc";
// A folder listing that will not come (its connection ended, or the server
// refused it): the ObjID of the folder asked for (std::string).
inline constexpr char kNotificationChildDocumentsListFailed[] = "kNotificationChildDocumentsListFailed";
// The root listing will not come (its connection ended, or the server
// refused it). Object: none.
inline constexpr char kNotificationRootDocumentsListFailed[] = "kNotificationRootDocumentsListFailed";
// A download written to the document folder: the document's ObjID (std::string).
inline constexpr char kNotificationFininshDownloadDoc[] = "kNotificationFininshDownloadDoc";
// A download failed: std::map<std::string, std::string>, one entry, the
// document's ObjID to the reason (the server's error code).
inline constexpr char kNotificationErrorDownloadDoc[] = "kNotificationErrorDownloadDoc";
// A download's bytes are arriving: core::DocumentDownloadProgress (the
// ObjID, the bytes written so far and the announced total), after each
// further mebibyte and once all bytes have come.
inline constexpr char kNotificationDownloadingDoc[] = "kNotificationDownloadingDoc";

// Conversation manager (received messages, sends, announcements, searches). Object: none, but
// "kNewIMNotification" carries the ID (std::string) of the conversation the message was filed under.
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

// File-server client (`FileManager`). Every object is a copy made when the
// notice was posted; the client's own state stays on its file queue.
// "finfo" was taken into the transfer record. Object: the guid (std::string).
// Posted on the file queue, not the main thread: observers move to the main
// thread themselves.
inline constexpr char kNoticationFileInfoGetData[] = "NoticationFileInfoGetData";
// A piece was added to a partial local file. Object: std::map<std::string,
// std::uint64_t> with one entry, guid -> bytes now in the local file. Main thread.
inline constexpr char kNoticationFileGettingData[] = "NoticationFileGettingData";
// A download is complete. Object: core::FileTransferRecord. Main thread.
inline constexpr char kNoticationFileGetData[] = "NoticationFileGetData";
// The connection ended with the download in flight. Object: core::FileTransferRecord,
// or empty when the guid has no record. Main thread.
inline constexpr char kNoticationFileGetDataFail[] = "NoticationFileGetDataFail";
// The server confirmed an upload ("fok"). Object: core::FileTransferRecord. Main thread.
inline constexpr char kNoticationFileUploadData[] = "NoticationFileUploadData";
// The server cancelled a transfer ("fcancel" with an error), or the connection
// ended with the upload in flight. Object: core::FileTransferRecord. Main thread.
inline constexpr char kNoticationFileUploadFail[] = "NoticationFileUploadFail";

}  // namespace core::notifications
