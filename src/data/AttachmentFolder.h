#pragma once
#include <memory>
#include <vector>

#include "data/RecordTypes.h"

namespace data {

struct Attachment;

// A folder piece of a mixed body.
struct AttachmentFolder {
  OptionalText attachmentFolderName;
  OptionalText attachmentFolderSize;
  OptionalText attachmentFolderContent;  // the element's text: the folder listing
  // Declared with the record; nothing sets or reads them.
  OptionalText attachmentFolderGuid;
  OptionalText attachmentFoldertype;
  std::vector<std::shared_ptr<Attachment>> attachArr;
  std::vector<std::shared_ptr<AttachmentFolder>> attachFolderArr;
  CustomInfo attachmentFolderDic;
};

}  // namespace data
