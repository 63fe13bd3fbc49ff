/*
 * Serves a picture header's bytes by offset, either from a view of memory or from a device read in
 * growing pieces, and keeps a tally of the bytes it touches. Every request is capped at the
 * clamped limit; asking past it records whether the picture goes further. Bytes read from a device
 * are counted when read and reported to the observer set by setReadObserver; bytes served from
 * memory are counted up to the furthest one looked at, when the walk ends.
 */
#include "ui/HeaderBytes.h"

#include <QIODevice>
#include <algorithm>
#include <functional>
#include <mutex>

#include "platform/WorkTally.h"
#include "ui/PictureHeaders.h"

namespace ui::pictureheaders {

namespace {

std::mutex& readObserverMutex() {
  static std::mutex mutex;
  return mutex;
}

std::function<void(qint64)>& readObserverSlot() {
  static std::function<void(qint64)> observer;
  return observer;
}

// The observer is copied under the lock and called outside it, so an observer that calls
// setReadObserver does not deadlock on the non-recursive mutex.
void tellRead(qint64 bytes) {
  std::function<void(qint64)> observer;
  {
    std::lock_guard lock(readObserverMutex());
    observer = readObserverSlot();
  }
  if (observer) observer(bytes);
}

}  // namespace

void setReadObserver(std::function<void(qint64 bytes)> observer) {
  std::lock_guard lock(readObserverMutex());
  readObserverSlot() = std::move(observer);
}

HeaderBytes::HeaderBytes(QByteArrayView bytes, qint64 limit)
    : limit_(std::clamp<qint64>(limit, 0, kHeaderWalkLimit)),
      sourceSize_(bytes.size()),
      view_(bytes.first(std::min<qsizetype>(bytes.size(), limit_))) {}

// A sequential device's size reads as 0, so pastLimit is never set for one.
HeaderBytes::HeaderBytes(QIODevice& device, qint64 limit)
    : limit_(std::clamp<qint64>(limit, 0, kHeaderWalkLimit)),
      sourceSize_(device.isSequential() ? 0 : device.size()),
      device_(&device),
      kept_(device.pos()) {}

HeaderBytes::~HeaderBytes() {
  // The device is moved back only when it was actually seeked and read.
  if (device_ && read_) device_->seek(kept_);
  if (!device_) platform::workTally().pictureHeaderBytes += static_cast<std::uint64_t>(reached_);
}

const unsigned char* HeaderBytes::at(qint64 offset, qint64 count) {
  if (count <= 0 || offset < 0) return nullptr;
  // A request past the limit fails, and counts as past the limit only when the source is longer
  // than the limit.
  if (offset + count > limit_) {
    pastLimit_ = pastLimit_ || sourceSize_ > limit_;
    return nullptr;
  }
  while (offset + count > view_.size())
    if (!readMore()) return nullptr;
  reached_ = std::max(reached_, offset + count);
  return reinterpret_cast<const unsigned char*>(view_.data()) + offset;
}

// The next piece of the device: as much again as is held (at least
// kFirstHeaderRead), up to the limit.
bool HeaderBytes::readMore() {
  // Once limit bytes are held, nothing more is read.
  if (!device_ || ended_ || held_.size() >= limit_) return false;
  if (!read_) {
    read_ = true;
    // The first read starts at the device's start, whatever its position; a sequential device
    // gives no bytes at all.
    if (device_->isSequential() || !device_->seek(0)) {
      ended_ = true;
      return false;
    }
  }
  // Doubles what is held, capped at the limit: with 600 held and a limit of 1000, 1000 are wanted.
  const qint64 wanted = std::min(limit_, std::max(kFirstHeaderRead, 2 * qint64(held_.size())));
  const qsizetype had = held_.size();
  held_.resize(wanted);
  qsizetype got = had;
  // Short reads are repeated until the piece is full; a read of 0 or an error ends the device for
  // good.
  while (got < wanted) {
    const qint64 n = device_->read(held_.data() + got, wanted - got);
    if (n <= 0) {
      ended_ = true;
      break;
    }
    got += n;
  }
  held_.resize(got);
  // Resizing may move held_'s data, so the view is taken afresh, and a pointer an earlier at()
  // gave can be left dangling by a later at() that reads more.
  view_ = held_;
  if (got > had) {
    platform::workTally().pictureHeaderBytes += static_cast<std::uint64_t>(got - had);
    tellRead(got - had);
  }
  return got > had;
}

}  // namespace ui::pictureheaders
