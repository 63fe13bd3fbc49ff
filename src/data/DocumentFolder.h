#pragma once
#include "core/DocumentFolder.h"

namespace data {

// The record is filled by the document-server client, which lives below the
// data layer; the data layer and the screens use it under this name.
using DocumentFolder = core::DocumentFolder;

}  // namespace data
