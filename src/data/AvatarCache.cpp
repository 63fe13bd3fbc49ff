/*
 * Caches avatar images in memory for the current avatar folder, keeps their files in that folder,
 * and fetches missing ones over HTTP from the messaging server. A lookup returns the cached image
 * or the default one; on a miss it also starts a decode of the file on disk or a download. When
 * that work ends on the run loop, the image is inserted and a notification carries it to
 * listeners. An in-flight set stops duplicate work, failure times delay retries, and a shared life
 * token lets stale callbacks drop out. Memory is trimmed by entry count and by estimated bytes,
 * least recently used first.
 */
#include "data/AvatarCache.h"

#include <system_error>

#include "core/NotificationNames.h"
#include "data/AppPrefsManager.h"
#include "data/ArchiveManager.h"
#include "platform/Files.h"

namespace data {

namespace {

// Letters, digits, "-._~", "/", the sub-delimiters, ":" and "@" pass through; every other byte,
// "%" included, is escaped.
bool isUnreservedOrPathChar(unsigned char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  switch (c) {
    case '-': case '.': case '_': case '~': case '/':
    case '!': case '$': case '&': case '\'': case '(': case ')': case '*': case '+': case ',': case ';': case '=':
    case ':': case '@':
      return true;
    default:
      return false;
  }
}

std::string percentEscapePath(const std::string& path) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  out.reserve(path.size());
  for (unsigned char c : path) {
    if (isUnreservedOrPathChar(c)) {
      out += static_cast<char>(c);
    } else {
      // Each byte becomes "%" and two upper-case hex digits: a space gives "%20", and the two
      // UTF-8 bytes of "é" give "%C3%A9".
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 0xF];
    }
  }
  return out;
}

}  // namespace

AvatarCache::AvatarCache(platform::RunLoop& loop, platform::GlobalPool& pool, platform::HttpClient& http,
                         platform::NotificationCenter& notifications, const ArchiveManager& archive,
                         const AppPrefsManager& prefs, const ImageDecoder& decoder,
                         platform::LargeDecodeQueue* largeDecodes)
    : loop_(loop), pool_(pool), http_(http), notifications_(notifications), archive_(archive), prefs_(prefs),
      decoder_(decoder), largeDecodes_(largeDecodes), mDefaultAvatar_(decoder.imageNamed(kDefaultAvatarName)) {}

AvatarCache::~AvatarCache() = default;

std::optional<std::string> AvatarCache::cacheKey(const OptionalText& account, const OptionalText& avatarPath) {
  // The path must be longer than the prefix, because the cache key is built from what follows it.
  if (!avatarPath || avatarPath->size() <= kFileNameStart || avatarPath->compare(0, kFileNameStart, kAvatarPathPrefix) != 0)
    return std::nullopt;
  std::string fileName = avatarPath->substr(kFileNameStart);
  // First the file name and then the joined key are checked, so neither an odd path nor an odd
  // account can name a file outside the avatar folder. An absent account gives a key that starts
  // with "_".
  if (!platform::isSafeFileName(fileName) || fileName.find("..") != std::string::npos) return std::nullopt;
  std::string key = account.value_or("") + "_" + fileName;
  if (!platform::isSafeFileName(key) || key.find("..") != std::string::npos) return std::nullopt;
  return key;
}

std::optional<std::string> AvatarCache::avatarURL(const OptionalText& avatarPath, const OptionalText& host,
                                                  std::int64_t port) {
  // An empty account is passed because only the shape of the path matters here.
  if (!cacheKey(std::string(), avatarPath) || !host || host->empty()) return std::nullopt;
  // The host is the messaging server's, never one taken from the path.
  std::string hostPart = *host;
  if (hostPart.find(':') != std::string::npos && hostPart.front() != '[') hostPart = "[" + hostPart + "]";
  // The scheme prefix is cut off and only the rest of the path is escaped and appended.
  std::string rest = avatarPath->substr(std::char_traits<char>::length(kSchemePrefix));
  return "http://" + hostPart + ":" + std::to_string(port) + percentEscapePath(rest);
}

std::optional<std::filesystem::path> AvatarCache::avatarFile(const OptionalText& account,
                                                             const OptionalText& avatarPath) const {
  auto key = cacheKey(account, avatarPath);
  auto file = key ? fileFor(*key) : std::nullopt;
  std::error_code ec;
  // Only an existing regular file counts; a folder with that name does not.
  if (!file || !std::filesystem::is_regular_file(*file, ec)) return std::nullopt;
  return file;
}

std::optional<std::filesystem::path> AvatarCache::fileFor(const std::string& key) const {
  auto folder = archive_.absoluteAvatarPath();
  if (!folder) return std::nullopt;
  return *folder / key;
}

// Clears the images, the in-flight marks and the back-off times. Replacing the life token expires
// the weak copies that pending callbacks hold.
void AvatarCache::forgetAll() {
  mAvatarCache.clear();
  cachedBytes_ = 0;
  inFlight_.clear();
  failedAt_.clear();
  // Loads and downloads under way find theirs expired.
  life_ = std::make_shared<int>(0);
}

void AvatarCache::endAccount() {
  forgetAll();
  memoryFolder_.reset();
  // Stores the folder-choice count at the moment the account ends, so the cache stays idle until a
  // later login chooses a folder.
  endedAtChoice_ = archive_.folderChoices();
}

bool AvatarCache::followAccountFolder() {
  // While the count has not moved since endAccount, every lookup and insert is refused. For
  // example, if the cache ended at count 3, nothing is cached until prepareAccountFolders raises
  // the count to 4.
  if (endedAtChoice_) {
    if (*endedAtChoice_ == archive_.folderChoices()) return false;
    endedAtChoice_.reset();
  }
  auto folder = archive_.absoluteAvatarPath();
  // Any change of avatar folder, including from none to one, means another account or server, so
  // the old memory is dropped.
  if (folder != memoryFolder_) {
    forgetAll();
    memoryFolder_ = std::move(folder);
  }
  return true;
}

ImageRef AvatarCache::avatarWithAccountAndAvaterName(const OptionalText& account, const OptionalText& avatarPath) {
  auto key = cacheKey(account, avatarPath);
  // Every miss returns the default image at once; the real image reaches listeners later through
  // the notification.
  if (!key || !followAccountFolder()) return mDefaultAvatar_;
  auto hit = mAvatarCache.find(*key);
  if (hit != mAvatarCache.end()) {
    _touchItem(hit->second);
    return hit->second.mImage;
  }
  // A key that is already loading, or still in back-off, gets the default image and no new work.
  if (isLoading(*key) || inBackOff(*key)) return mDefaultAvatar_;
  auto file = fileFor(*key);
  if (!file) return mDefaultAvatar_;
  std::error_code ec;
  // An existing file is decoded. Otherwise the avatar is downloaded, and the decode follows the
  // download.
  if (std::filesystem::exists(*file, ec)) startFileLoad(account, *key, *file);
  else downloadAvatarWithUserAccountAndAvaterName(account, avatarPath);
  return mDefaultAvatar_;
}

void AvatarCache::startFileLoad(const OptionalText& account, const std::string& key, const std::filesystem::path& file) {
  // The key is marked before the decode starts, so later lookups do not start a second one.
  inFlight_.insert(key);
  decodeAndInsert(account, key, file);
}

void AvatarCache::downloadAvatarWithUserAccountAndAvaterName(const OptionalText& account,
                                                             const OptionalText& avatarPath) {
  auto key = cacheKey(account, avatarPath);
  // The in-flight test also keeps a direct call from starting a second download of the same key.
  if (!key || !followAccountFolder() || isLoading(*key)) return;
  auto url = avatarURL(avatarPath, prefs_.loginServerIP, prefs_.imServerPort);
  auto file = fileFor(*key);
  if (!url || !file) return;
  ArchiveManager::makeSurePathExists(file->parent_path());
  inFlight_.insert(*key);
  std::weak_ptr<int> alive = life_;
  http_.getToFile(*url, *file, kMaxDownloadBytes,
                  [this, alive, account, key = *key, file = *file](platform::HttpResult result) {
                    if (alive.expired()) return;
                    if (!result.error.empty()) {
                      // Nothing was kept; lookups try again after the back-off.
                      inFlight_.erase(key);
                      noteFailure(key);
                      return;
                    }
                    decodeAndInsert(account, key, file);
                  });
}

void AvatarCache::decodeAndInsert(const OptionalText& account, const std::string& key,
                                  const std::filesystem::path& file) {
  // The image passes through a shared slot: the work fills it on the pool, and the completion
  // reads it on the run loop.
  auto decoded = std::make_shared<ImageRef>();
  const ImageDecoder* decoder = &decoder_;
  std::weak_ptr<int> alive = life_;
  platform::runPlanned(
      pool_, largeDecodes_, platform::LargeDecodeQueue::Asker::Rows,
      [decoder, file, decoded]() -> platform::PlannedWork {
        // The plan's large flag is handed to runPlanned together with the optional large-decode
        // queue, which this cache may not have.
        PlannedDecode planned = decoder->planFileFitted(file, kAvatarSide);
        return {planned.large, [decoded, decode = std::move(planned.decode)] { *decoded = decode(); }};
      },
      [this, alive, account, key, file, decoded] {
        if (alive.expired()) return;
        inFlight_.erase(key);
        if (!*decoded) {
          // Not a picture: dropped, so it is fetched again (after the
          // back-off) rather than remembered as "no image".
          std::error_code ec;
          std::filesystem::remove(file, ec);
          noteFailure(key);
          return;
        }
        // A success clears the key's back-off time.
        failedAt_.erase(key);
        AvatarCacheItem item;
        // The entry is keyed by the cache key, account plus file name, so one account's different
        // avatar paths are separate entries.
        item.mAccount = key;
        item.mImage = *decoded;
        _addItem(std::move(item));
        // Listeners receive a map from the account to its image. Without an account, or with an
        // empty one, nothing is posted.
        if (account && !account->empty()) {
          notifications_.post(core::notifications::kDownloadAvatarNotification,
                              std::map<std::string, ImageRef>{{*account, *decoded}});
        }
      });
}

bool AvatarCache::inBackOff(const std::string& key) const {
  auto it = failedAt_.find(key);
  // With a failure at time t, lookups until t plus kRetryAfter get the default image and start no
  // work.
  return it != failedAt_.end() && loop_.now() - it->second < kRetryAfter;
}

void AvatarCache::_touchItem(AvatarCacheItem& item) {
  item.mLastAccess = loop_.now();
  // The sequence breaks ties between equal times, so two touches within the same clock tick still
  // have an order.
  item.accessSequence = nextSequence_++;
}

namespace {

std::size_t bytesOf(const ImageRef& image) {
  // The size is estimated at four bytes per pixel: a 100 by 100 image counts 40000 bytes, and no
  // image counts 0.
  return image ? static_cast<std::size_t>(image->pixelWidth()) * static_cast<std::size_t>(image->pixelHeight()) * 4 : 0;
}

}  // namespace

void AvatarCache::eraseEntry(std::map<std::string, AvatarCacheItem>::iterator entry) {
  // Keeps cachedBytes_ equal to the sum over all entries.
  cachedBytes_ -= bytesOf(entry->second.mImage);
  mAvatarCache.erase(entry);
}

std::map<std::string, AvatarCacheItem>::iterator AvatarCache::leastRecentlyUsed() {
  auto oldest = mAvatarCache.begin();
  // A linear scan picks the oldest access time, with the lower sequence winning a tie. The caller
  // must make sure the map is not empty.
  for (auto it = std::next(oldest); it != mAvatarCache.end(); ++it) {
    const auto& a = it->second;
    const auto& b = oldest->second;
    if (a.mLastAccess < b.mLastAccess || (a.mLastAccess == b.mLastAccess && a.accessSequence < b.accessSequence))
      oldest = it;
  }
  return oldest;
}

void AvatarCache::_addItem(AvatarCacheItem item) {
  // Inserts are dropped when the item has no key or while the cache is ended.
  if (!item.mAccount || !followAccountFolder()) return;
  _touchItem(item);
  const std::string key = *item.mAccount;
  // A replaced key first takes its old image's bytes off the total.
  if (auto old = mAvatarCache.find(key); old != mAvatarCache.end()) eraseEntry(old);
  cachedBytes_ += bytesOf(item.mImage);
  mAvatarCache[key] = std::move(item);
  // Going past kMaxEntries trims down to kTrimmedEntries in one pass, so trimming does not run on
  // every insert.
  if (mAvatarCache.size() > kMaxEntries)
    while (mAvatarCache.size() > kTrimmedEntries) eraseEntry(leastRecentlyUsed());
  // The entry just added goes last, when it alone is too large.
  while (cachedBytes_ > kMaxCacheBytes && !mAvatarCache.empty()) eraseEntry(leastRecentlyUsed());
}

const AvatarCacheItem* AvatarCache::item(const std::string& key) const {
  auto it = mAvatarCache.find(key);
  // The pointer stays valid only until the map next changes.
  return it == mAvatarCache.end() ? nullptr : &it->second;
}

}  // namespace data
