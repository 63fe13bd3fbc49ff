#pragma once

// The protocol verbs, spelled as the servers spell them. One table for the
// whole client: add new verbs here.
namespace core::verbs {

// Messaging server: session
inline constexpr char kUSR[] = "USR";    // login request and reply
inline constexpr char kEUSR[] = "EUSR";  // login variant named by a refused login's "ERR"
inline constexpr char kERR[] = "ERR";    // error reply: parameter 1 the code, property "method" the failed verb
inline constexpr char kOUT[] = "OUT";    // the account signed in elsewhere
inline constexpr char kCCL[] = "CCL";    // client heartbeat
inline constexpr char kSCL[] = "SCL";    // server heartbeat, answered with "SCL" "3"
inline constexpr char kDPU[] = "DPU";

// Messaging server: messages and notices
inline constexpr char kMSG[] = "MSG";
inline constexpr char kRCM[] = "RCM";
inline constexpr char kACK[] = "ACK";
inline constexpr char kNTE[] = "NTE";
inline constexpr char kSMR[] = "SMR";
inline constexpr char kRBD[] = "RBD";
inline constexpr char kSHU[] = "SHU";
inline constexpr char kSHO[] = "SHO";
inline constexpr char kSBR[] = "SBR";    // announcement read

// Messaging server: directory
inline constexpr char kLSV[] = "LSV";
inline constexpr char kLIM[] = "LIM";
inline constexpr char kLGV[] = "LGV";
inline constexpr char kNEV[] = "NEV";
inline constexpr char kNUI[] = "NUI";
inline constexpr char kAUIX[] = "AUIX";
inline constexpr char kREMX[] = "REMX";
inline constexpr char kREV[] = "REV";
inline constexpr char kDEV[] = "DEV";
inline constexpr char kUPF[] = "UPF";
inline constexpr char kNEG[] = "NEG";
inline constexpr char kLBD[] = "LBD";
inline constexpr char kLVF[] = "LVF";
inline constexpr char kGVS[] = "GVS";
inline constexpr char kUGO[] = "UGO";
inline constexpr char kGVI[] = "GVI";
inline constexpr char kUSIM[] = "USIM";
inline constexpr char kAUI[] = "AUI";    // add a user to a personal-contact category
inline constexpr char kREM[] = "REM";    // remove a user from a personal-contact category

// Messaging server: profile
inline constexpr char kCHI[] = "CHI";
inline constexpr char kPSW[] = "PSW";
inline constexpr char kRUS[] = "RUS";

// Document server
inline constexpr char kDUSE[] = "DUSE";  // login; the reply carries the roles
inline constexpr char kDLRI[] = "DLRI";  // root folders
inline constexpr char kDLSD[] = "DLSD";  // children of a folder
inline constexpr char kDGIA[] = "DGIA";  // rights of one folder
inline constexpr char kDDNF[] = "DDNF";  // download a document
inline constexpr char kDNF[] = "DNF";

// File server (lower case on the wire)
inline constexpr char kFupload[] = "fupload";  // client: announce an upload
inline constexpr char kFstart[] = "fstart";    // client: send data from fpointer on; server: go-ahead for an upload
inline constexpr char kFdata[] = "fdata";      // one piece of a file, either way
inline constexpr char kFget[] = "fget";        // client: ask for a file's information
inline constexpr char kFinfo[] = "finfo";      // server: a file's name, size and error
inline constexpr char kFok[] = "fok";          // server: an upload is complete
inline constexpr char kFcancel[] = "fcancel";  // server: a transfer is refused or cancelled

}  // namespace core::verbs
