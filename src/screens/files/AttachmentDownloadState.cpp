/*
 * Makes stateless decisions for the file download screens, recomputed from the `Inputs` given on
 * each call. `sizeValue` turns size text into the 32-bit declared size. `refresh` maps the local
 * copy, the sizes and the transfer state to a button, an enabled flag and a progress ring.
 * `afterInfo` chooses the step that follows the server's information answer.
 */
#include "screens/files/AttachmentDownloadState.h"

#include "core/FileTransferRecord.h"
#include "core/KvxBaseFun.h"

#include <algorithm>

namespace screens {

std::int32_t AttachmentDownloadState::sizeValue(const std::optional<std::string>& text) {
  // Missing text reads as empty. A value beyond the 32-bit range is clamped instead of wrapped, so
  // anything above 2147483647 yields `INT32_MAX`.
  const std::int64_t value = core::KvxBaseFun::integerValue(text.value_or(""));
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<std::int32_t>(value);
}

AttachmentDownloadState::View AttachmentDownloadState::refresh(const Inputs& in) {
  View view;
  const std::uint64_t size = toSize(in.declaredSize);
  if (in.localSize) {
    const std::uint64_t local = *in.localSize;
    // A shorter copy or a part shows progress. The counter is clamped to the size, so a 120-byte
    // part of a 100-byte file shows 100 of 100.
    if (local < size || in.localIsPart) {
      view.ring = Ring::Shown;
      view.ringCounter = std::min(local, size);
      view.ringTotal = size;
      if (in.downloadState == core::transfer::kIsDownloadingData) {
        view.button = Button::Downloading;
        view.enabled = false;
      } else if (in.downloadState == core::transfer::kIsDownloadingGetData) {
        view.button = Button::Wait;
        view.enabled = false;
      } else {
        view.button = Button::Continue;
      }
    } else if (local == size) {
      view.button = Button::Preview;
    } else {
      view.button = Button::Download;
    }
    return view;
  }
  // The limit is the server's size's once it came, else the caller's.
  const std::int64_t limited = in.serverSize
                                   ? static_cast<std::int64_t>(std::min<std::uint64_t>(*in.serverSize, INT64_MAX))
                                   : static_cast<std::int64_t>(in.declaredSize);
  if (limited > kSizeLimit || in.downloadState == core::transfer::kIsDownloadingTooLarge) {
    view.button = Button::TooLarge;
    view.enabled = false;
  }
  // This check comes after the limit check, so a pending data request shows Wait even for a file
  // marked too large, and the ring is hidden.
  if (in.downloadState == core::transfer::kIsDownloadingGetData) {
    view.button = Button::Wait;
    view.enabled = false;
    view.ring = Ring::Hidden;
  }
  return view;
}

AttachmentDownloadState::AfterInfo AttachmentDownloadState::afterInfo(std::optional<std::uint64_t> localSize,
                                                                      std::optional<std::uint64_t> serverSize,
                                                                      bool localIsPart) {
  // The limit is checked first, so a server size above 100 MiB wins over any local copy.
  if (serverSize && *serverSize > static_cast<std::uint64_t>(kSizeLimit)) return {Next::TooLarge, 0, false};
  if (!localSize) return {Next::RequestData, 0, false};
  // A part resumes from its end unless it is longer than the server's file. For example, a
  // 300-byte part of a 200-byte file restarts at offset 0.
  if (localIsPart) return {Next::RequestData, !serverSize || *localSize <= *serverSize ? *localSize : 0, false};
  if (!serverSize || *serverSize == 0) return {Next::Preview, 0, false};
  const std::uint64_t size = *serverSize;
  if (*localSize < size) return {Next::RequestData, *localSize, false};
  if (*localSize == size) return {Next::Preview, 0, false};
  // A whole copy longer than the server's file is discarded, and the download starts again from 0.
  return {Next::RequestData, 0, true};
}

}  // namespace screens
