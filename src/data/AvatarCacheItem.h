#pragma once
#include <cstdint>

#include "data/ImageDecoder.h"
#include "data/RecordTypes.h"
#include "platform/Clock.h"

namespace data {

// One entry of the avatar cache.
struct AvatarCacheItem {
  OptionalText mAccount;          // the cache key: account, "_" and the avatar file name
  platform::TimePoint mLastAccess{};  // last insert or hit
  // Orders entries touched at the same instant: the later touch wins.
  std::uint64_t accessSequence = 0;
  ImageRef mImage;                // never absent in the cache
};

}  // namespace data
