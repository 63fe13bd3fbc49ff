#pragma once
#include <string>
#include <utility>
#include <vector>

#include "core/Request.h"

namespace core {

// Requests of the own user's profile.

// "CHI" account: change the own user's information.
class RequestCHI : public Request {
 public:
  RequestCHI(const std::string& informationText, const std::string& account);

  // "KEY=value" pairs joined by ";", keys as the user-details reply names
  // them ("DEPTINFO", "JOBTITLE", "OPHONE", "MOBILE", "EMAIL", "BIRTHDAY",
  // "SEX", "NOTE").
  static std::string informationText(const std::vector<std::pair<std::string, std::string>>& pairs);
};

// "PSW" account "ATEN": change the password; both passwords go enciphered.
class RequestPSW : public Request {
 public:
  RequestPSW(const std::string& oldPassword, const std::string& newPassword, const std::string& account);
};

// "UPF" "12": upload the own avatar picture in the body.
class RequestUPF : public Request {
 public:
  RequestUPF(const std::string& filePath, const std::string& webFilePath, std::string pictureBytes);
};

}  // namespace core
