/*
 * Builds the own-profile requests: information change, password change and avatar upload. Each
 * constructor fills the `kvxCmd` it inherits and adds the platform property. Password change
 * enciphers both passwords with `VKEncrypt` and the shared key text before storing them.
 */
#include "core/ProfileRequests.h"

#include "core/CipherKeys.h"
#include "core/RequestFields.h"
#include "core/VKEncrypt.h"
#include "core/Verbs.h"

namespace core {

RequestCHI::RequestCHI(const std::string& informationText, const std::string& account) {
  kvxCmd = makeCommand(verbs::kCHI, {account});
  kvxCmd.dicProperty[props::kInfos] = informationText;
  putPlatform(kvxCmd);
}

// For example, {{"EMAIL","x"},{"SEX","1"}} gives "EMAIL=x;SEX=1", and an empty list gives the
// empty text.
std::string RequestCHI::informationText(const std::vector<std::pair<std::string, std::string>>& pairs) {
  std::string out;
  for (const auto& [key, value] : pairs) {
    if (!out.empty()) out += ';';
    out += key + "=" + value;
  }
  return out;
}

RequestPSW::RequestPSW(const std::string& oldPassword, const std::string& newPassword, const std::string& account) {
  kvxCmd = makeCommand(verbs::kPSW, {account, "ATEN"});
  VKEncrypt cipher;
  // A password the cipher refuses (100 bytes or more) is left out; the server then refuses the change.
  putProp(kvxCmd, props::kOldPwd, cipher.encrypt(oldPassword, kPasswordKeyString));
  putProp(kvxCmd, props::kNewPwd, cipher.encrypt(newPassword, kPasswordKeyString));
  putPlatform(kvxCmd);
}

RequestUPF::RequestUPF(const std::string& filePath, const std::string& webFilePath, std::string pictureBytes) {
  kvxCmd = makeCommand(verbs::kUPF, {"12"});
  // The server path is the web path under "Faces\\", while "AttachPath" carries the local path.
  kvxCmd.dicProperty[props::kFilePath] = "Faces\\" + webFilePath;
  kvxCmd.dicProperty[props::kAttachPath] = filePath;
  putPlatform(kvxCmd);
  // The picture bytes are moved into the command body, leaving the caller's argument moved-from.
  kvxCmd.content = std::move(pictureBytes);
}

}  // namespace core
