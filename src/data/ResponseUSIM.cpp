/*
 * Fills a `QZUser` from a "USIM" reply. The account comes from parameter 1. Then each "Item" child
 * of the root, and no deeper element, whose "Name" matches the table below gives its element text
 * to that field; "SEX" is parsed as an integer instead.
 */
#include "data/ResponseUSIM.h"


#include "core/KvxBaseFun.h"
#include "data/ReplyXml.h"

namespace data {

using platform::XmlDocument;

namespace {

// The "Name" of an item and the text field it fills.
struct TextField {
  const char* name;
  OptionalText QZUser::*field;
};

// Member pointers by item name: adding a field takes one entry here. Names missing from this table
// and not "SEX" are ignored.
constexpr TextField kTextFields[] = {
    {"USERID", &QZUser::userID},     {"UI_LOGINNAME_T", &QZUser::userName}, {"DEPTINFO", &QZUser::deptInfo},
    {"EMAIL", &QZUser::email},       {"JOBTITLE", &QZUser::jobInfo},        {"MOBILE", &QZUser::mobilePhone},
    {"OPHONE", &QZUser::officePhone}, {"PIC", &QZUser::avatarName},         {"BIRTHDAY", &QZUser::birthDay},
};

constexpr const char* kSexField = "SEX";

}  // namespace

void ResponseUSIM::unpackResolve(const core::KvxCommand& command) {
  // With fewer than two parameters, `user` keeps whatever an earlier call left.
  if (command.GetParamCount() < 2) return;
  user = std::make_shared<QZUser>();
  user->userAccount = command.GetParam(1);
  auto doc = readReplyXml(command.content);
  if (!doc) return;
  for (xmlNodePtr item : XmlDocument::elementChildren(doc->root())) {
    if (XmlDocument::name(item) != "Item") continue;
    const std::string name = XmlDocument::attribute(item, "Name");
    const std::string value = XmlDocument::text(item);
    if (name == kSexField) {
      // Read with `integerValue` and then cast to 32 bits.
      user->sex = static_cast<std::int32_t>(core::KvxBaseFun::integerValue(value));
      continue;
    }
    for (const auto& f : kTextFields)
      if (name == f.name) (*user).*(f.field) = value;
  }
}

}  // namespace data
