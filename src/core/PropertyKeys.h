#pragma once

// Names of command properties as they stand on the wire (received names are
// lower-cased). One table for the whole client: add new names here.
namespace core::props {

inline constexpr char kContentLength[] = "content-length";
inline constexpr char kMethod[] = "method";            // "ERR": the verb of the failed request
inline constexpr char kAenflag[] = "aenflag";          // "37": subject and body enciphered
inline constexpr char kAenmap[] = "aenmap";            // the enciphered content key
inline constexpr char kEncSubject[] = "*subject";      // the enciphered subject
inline constexpr char kSubject[] = "subject";

// File server
inline constexpr char kFname[] = "fname";              // file name
inline constexpr char kFguid[] = "fguid";              // the file's guid
inline constexpr char kSfguid[] = "sfguid";            // the same guid again ("fstart")
inline constexpr char kFsize[] = "fsize";              // size in bytes, decimal
inline constexpr char kFmd5[] = "fmd5";                // MD5 of the file, 32 lower-case hex digits
inline constexpr char kFpointer[] = "fpointer";        // byte offset in the file, decimal
inline constexpr char kFerror[] = "ferror";            // the server's error code text

// Requests. Built commands keep these names as spelled; received ones are
// looked up lower-cased by `KvxCommand::GetProp`.
inline constexpr char kPlatform[] = "platform";
inline constexpr char kPlatformThisClient[] = "4";     // the value of "platform": this client's kind
inline constexpr char kCmdIDProp[] = "CmdID";
inline constexpr char kLoginFlag[] = "LoginFlag";
inline constexpr char kStatus[] = "Status";
inline constexpr char kClientVer[] = "ClientVer";
inline constexpr char kBundleId[] = "bundleid";
inline constexpr char kMacAddr[] = "MacAddr";
inline constexpr char kTokenID[] = "tokenID";
inline constexpr char kFlag[] = "Flag";
inline constexpr char kViewTypes[] = "ViewTypes";
inline constexpr char kMsgFlag[] = "msgFlag";          // chat message
inline constexpr char kMsgFlagCall[] = "MsgFlag";      // call-control message, spelled with a capital
inline constexpr char kMsgExtType[] = "MsgExtType";
inline constexpr char kMsgType[] = "msgtype";
inline constexpr char kContentType[] = "Content-Type";
inline constexpr char kSenderName[] = "sendername";
inline constexpr char kMsgID[] = "msgID";
inline constexpr char kTalkID[] = "talkid";
inline constexpr char kReceiveUsers[] = "receive-users";
inline constexpr char kLoginName[] = "LoginName";
inline constexpr char kUserName[] = "UserName";
inline constexpr char kName[] = "Name";
inline constexpr char kViewID[] = "ViewID";
inline constexpr char kType[] = "type";
inline constexpr char kId[] = "id";
inline constexpr char kInfos[] = "infos";
inline constexpr char kWhere[] = "Where";
inline constexpr char kBoardID[] = "BoardID";
inline constexpr char kOldPwd[] = "OldPwd";
inline constexpr char kNewPwd[] = "NewPwd";
inline constexpr char kFilePath[] = "FilePath";
inline constexpr char kAttachPath[] = "AttachPath";

// Replies (received names are lower case).
inline constexpr char kOwnerID[] = "ownerid";          // "LGV": the group's owner

// Document server (besides "platform", "Flag" and "UserName" above).
inline constexpr char kRoles[] = "Roles";
inline constexpr char kRootType[] = "RootType";
inline constexpr char kUserID[] = "UserID";
inline constexpr char kPClassID[] = "PClassID";
inline constexpr char kPObjID[] = "PObjID";
inline constexpr char kClassID[] = "ClassID";
inline constexpr char kObjID[] = "ObjID";
inline constexpr char kRootID[] = "RootID";
inline constexpr char kDocMsgID[] = "MsgID";         // "DNF", spelled with a capital
inline constexpr char kFileName[] = "FileName";
inline constexpr char kReplyRoles[] = "roles";        // "DUSE" reply
inline constexpr char kReplyAce[] = "ace";            // "DGIA" reply
inline constexpr char kReplyClassID[] = "classid";    // "DGIA" reply
inline constexpr char kReplyObjID[] = "objid";        // "DGIA" reply
inline constexpr char kReplyFileName[] = "filename";  // "DDNF" reply

// The read receipt "SMR".
inline constexpr char kReceiptSubject[] = "Subject";
inline constexpr char kReceiptSender[] = "Sender";

}  // namespace core::props
