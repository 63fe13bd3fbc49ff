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

}  // namespace core::notifications
