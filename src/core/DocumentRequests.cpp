/*
 * Builds the document server's request commands. Each constructor starts from a command for its
 * verb that already carries the client's platform property, then fills the positional parameters
 * and named properties the server reads. Requests that carry a command identifier write "1" both
 * as the identifier and as a property. `escapeAccount` stands apart from the constructors: it
 * converts an account to GB18030 and percent-escapes every byte outside letters, digits and
 * "-._~".
 */
#include "core/DocumentRequests.h"

#include "core/PropertyKeys.h"
#include "core/Verbs.h"
#include "platform/Text.h"

namespace core {

namespace {

// A document server request; each names the platform it comes from.
KvxCommand documentCommand(const char* verb) {
  // Each request is built from this, so the platform property is set once here rather than in
  // every constructor.
  KvxCommand cmd(verb);
  cmd.dicProperty[props::kPlatform] = props::kPlatformThisClient;
  return cmd;
}

// The bytes an account keeps as they are; `escapeAccount` writes each other byte as "%" and two
// hex digits.
bool keptInAccount(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

}  // namespace

std::string RequestDUSE::escapeAccount(std::string_view utf8Account) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // The conversion comes before escaping, so escapes stand for GB18030 bytes rather than UTF-8
  // ones; for example, "a b" becomes "a%20b".
  for (char ch : platform::utf8ToGb18030(utf8Account)) {
    auto c = static_cast<unsigned char>(ch);
    if (keptInAccount(c)) {
      out += ch;
    } else {
      out += '%';
      // The high nibble comes first and then the low one, so the byte 0xC4 is written "%C4".
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    }
  }
  return out;
}

RequestDUSE::RequestDUSE(const std::string& account, const std::string& password)
    : kvxCmd(documentCommand(verbs::kDUSE)) {
  kvxCmd.cmdID = "1";
  // The "CmdID" property too, besides the identifier line, as the login command writes it.
  kvxCmd.dicProperty[props::kCmdIDProp] = "1";
  // The account and password go into the parameters exactly as passed; the constructor does not
  // call `escapeAccount`.
  kvxCmd.arrayParam = {"L", "NON", account, password};
  kvxCmd.dicProperty[props::kFlag] = "0";
}

RequestDLRI::RequestDLRI(const std::string& account, const std::string& rootType, const std::string& roles)
    : kvxCmd(documentCommand(verbs::kDLRI)) {
  kvxCmd.cmdID = "1";
  // The "CmdID" property too, besides the identifier line, as the login command writes it.
  kvxCmd.dicProperty[props::kCmdIDProp] = "1";
  kvxCmd.dicProperty[props::kFlag] = "0";
  kvxCmd.dicProperty[props::kRoles] = roles;
  kvxCmd.dicProperty[props::kRootType] = rootType;
  kvxCmd.dicProperty[props::kUserID] = account;
}

// This request names its folder with the kPClassID and kPObjID keys, unlike the kClassID and
// kObjID keys that DGIA and DDNF use, and it sets no command identifier.
RequestDLSD::RequestDLSD(const std::string& objID, const std::string& classID) : kvxCmd(documentCommand(verbs::kDLSD)) {
  kvxCmd.dicProperty[props::kPClassID] = classID;
  kvxCmd.dicProperty[props::kPObjID] = objID;
}

RequestDGIA::RequestDGIA(const std::string& objID, const std::string& classID, const std::string& userID,
                         const std::string& roles)
    : kvxCmd(documentCommand(verbs::kDGIA)) {
  kvxCmd.dicProperty[props::kClassID] = classID;
  kvxCmd.dicProperty[props::kObjID] = objID;
  kvxCmd.dicProperty[props::kUserID] = userID;
  kvxCmd.dicProperty[props::kRoles] = roles;
}

RequestDDNF::RequestDDNF(const std::string& rootID, const std::string& classID, const std::string& objID,
                         const std::string& userName, const std::string& userID, const std::string& flag)
    : kvxCmd(documentCommand(verbs::kDDNF)) {
  kvxCmd.cmdID = "1";
  // The "CmdID" property too, besides the identifier line, as the login command writes it.
  kvxCmd.dicProperty[props::kCmdIDProp] = "1";
  // The flag is the only positional parameter; everything else is sent as a named property.
  kvxCmd.arrayParam = {flag};
  kvxCmd.dicProperty[props::kRootID] = rootID;
  kvxCmd.dicProperty[props::kClassID] = classID;
  kvxCmd.dicProperty[props::kObjID] = objID;
  kvxCmd.dicProperty[props::kUserID] = userID;
  kvxCmd.dicProperty[props::kUserName] = userName;
}

RequestDNF::RequestDNF(const std::string& messageID, const std::string& fileName)
    : kvxCmd(documentCommand(verbs::kDNF)) {
  // A fixed single positional parameter that does not depend on the arguments.
  kvxCmd.arrayParam = {"32"};
  kvxCmd.dicProperty[props::kDocMsgID] = messageID;
  kvxCmd.dicProperty[props::kFileName] = fileName;
}

}  // namespace core
