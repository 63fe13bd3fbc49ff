// Feeds random bodies to the readers of the document server's listings, as
// the body of a folder listing and of the root listing. Besides crashes and
// sanitizer reports it checks what every reading must hold: the folders come
// before the files, every record has its ID and name (perhaps empty), every
// root is of the roots' class, and the merged roots name each ID once.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <variant>

#include "core/DocumentResponses.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string body(reinterpret_cast<const char*>(data), size);

  core::KvxCommand listing("DLSD");
  listing.content = body;
  core::ResponseDLSD children;
  children.unpackResolve(listing);
  bool filesStarted = false;
  for (const auto& item : children.documentArray) {
    if (const auto* folder = std::get_if<std::shared_ptr<core::DocumentFolder>>(&item)) {
      check(!filesStarted);
      check(*folder && (*folder)->ObjID && (*folder)->name && (*folder)->Ace && (*folder)->mClassID);
    } else {
      filesStarted = true;
      const auto& file = std::get<std::shared_ptr<core::DocumentFile>>(item);
      check(file && file->ObjID && file->name && file->Ace);
    }
  }

  core::KvxCommand rootListing("DLRI");
  rootListing.content = body;
  core::ResponseDLRI roots;
  roots.unpackResolve(rootListing);
  std::set<std::string> ids;
  for (const auto& root : roots.documentFolderArray) {
    check(root && root->ObjID && root->mClassID == "102");
    check(ids.insert(*root->ObjID).second);
  }
  return 0;
}
