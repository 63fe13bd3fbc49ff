#pragma once

// Names of the notifications between subsystems, spelled as the system
// spells them. Beside each: who posts it and what its object holds. One table
// for the whole client: add new names here.
namespace core::notifications {

// Messaging connection, when an online connection ends. Object: none.
inline constexpr char kServerStopConnecteNotification[] = "ServerStopConnecteNotification";  // closed by the server
inline constexpr char kServerStopLoginingConnecteNotification[] =
    "ServerStopLoginingConnecteNotification";  // "Connection refused"

}  // namespace core::notifications
