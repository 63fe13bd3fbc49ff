/*
 * Builds one attachment entry from its parts; only the modify date is changed on the way,
 * unescaped through KvxBaseFun::replaceURLCode.
 */
#include "core/KvxAttachInfo.h"

#include "core/KvxBaseFun.h"

namespace core {

KvxAttachInfo KvxAttachInfo::initAttachWith(const std::optional<std::string>& name, double length,
                                            const std::optional<std::string>& modifyDate) {
  KvxAttachInfo info;
  info.name = name;
  info.length = length;
  info.modifyDate = KvxBaseFun::replaceURLCode(modifyDate);
  return info;
}

}  // namespace core
