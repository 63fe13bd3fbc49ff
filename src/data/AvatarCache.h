#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "data/AvatarCacheItem.h"
#include "data/ImageDecoder.h"
#include "data/RecordTypes.h"
#include "platform/HttpClient.h"
#include "platform/LargeDecodeQueue.h"
#include "platform/NotificationCenter.h"
#include "platform/Queues.h"
#include "platform/RunLoop.h"

namespace data {

class AppPrefsManager;
class ArchiveManager;

// The directory's avatars: answers at once from a small in-memory cache, or
// with the default picture while the avatar is read from the account's
// Avatar folder or downloaded from the messaging server's host; when it is
// ready "kDownloadAvatarNotification" tells the screens to redraw.
//
// Only paths of the form "KvxWeb://Faces/<file name>" are fetched, always
// from the messaging server's address and port; the file name must be one
// safe path component. One load or download per avatar runs at a time. A
// file that does not decode is deleted. An avatar whose download failed or
// did not decode is not fetched again by lookups (every redraw of every row
// showing the person) for `kRetryAfter`, or until the failures are forgotten
// at the next login.
//
// The memory belongs to the account folder it was filled from (the own
// account on one server): when the own account's Avatar folder changes it is
// emptied, and what was still being fetched for the earlier folder is
// dropped. At an account's end it is emptied too, and until the next login
// lookups start nothing, so a screen of the ended account on its way out
// leaves nothing the next account could see.
//
// Avatars are decoded at the largest size a screen draws them
// (kAvatarSide points: the call screen's picture), so each costs at most
// that many pixels, and the cache holds at most kMaxCacheBytes of them
// besides its count rule; a screen that shows one larger (the person
// centre's big photo) decodes the file itself (avatarFile).
// Main thread only; decoding runs on the global pool.
class AvatarCache {
 public:
  static constexpr const char* kAvatarPathPrefix = "KvxWeb://Faces/";
  static constexpr std::size_t kFileNameStart = 15;
  static constexpr const char* kSchemePrefix = "KvxWeb:/";
  static constexpr std::size_t kMaxEntries = 50;
  static constexpr std::size_t kTrimmedEntries = 30;
  static constexpr double kAvatarSide = 96;
  static constexpr std::size_t kMaxCacheBytes = 8u << 20;
  static constexpr std::int64_t kMaxDownloadBytes = 5 * 1024 * 1024;
  static constexpr const char* kDefaultAvatarName = "head_photokvx@2x";
  static constexpr platform::Duration kRetryAfter = platform::seconds(5 * 60);

  AvatarCache(platform::RunLoop& loop, platform::GlobalPool& pool, platform::HttpClient& http,
              platform::NotificationCenter& notifications, const ArchiveManager& archive,
              const AppPrefsManager& prefs, const ImageDecoder& decoder,
              platform::LargeDecodeQueue* largeDecodes = nullptr);
  ~AvatarCache();
  AvatarCache(const AvatarCache&) = delete;
  AvatarCache& operator=(const AvatarCache&) = delete;

  // The cached picture, else the default one (after starting a load or a
  // download when the path is one this cache fetches).
  ImageRef avatarWithAccountAndAvaterName(const OptionalText& account, const OptionalText& avatarPath);
  // Starts one download unless one of the same avatar is under way.
  void downloadAvatarWithUserAccountAndAvaterName(const OptionalText& account, const OptionalText& avatarPath);

  // Inserts (replacing the entry of the same key) and, above 50 entries,
  // drops the least recently used down to 30; then drops the least
  // recently used while the pictures take more than kMaxCacheBytes.
  void _addItem(AvatarCacheItem item);
  void _touchItem(AvatarCacheItem& item);

  const ImageRef& mDefaultAvatar() const { return mDefaultAvatar_; }
  ImageRef mDefaultGroupAvatar;  // offered for a group picture; nothing sets it

  std::size_t count() const { return mAvatarCache.size(); }
  // The bytes of the pictures held.
  std::size_t cachedBytes() const { return cachedBytes_; }
  // The avatar's file in the Avatar folder when it is there (for a screen
  // that shows it larger than the cache keeps it).
  std::optional<std::filesystem::path> avatarFile(const OptionalText& account, const OptionalText& avatarPath) const;
  const AvatarCacheItem* item(const std::string& key) const;
  bool isLoading(const std::string& key) const { return inFlight_.count(key) != 0; }
  // Lookups fetch failed avatars again at once from now on.
  void forgetFailures() { failedAt_.clear(); }
  // The signed-in account ended: the memory, the failures and the fetches
  // under way go, and nothing is fetched until the next login.
  void endAccount();

  // The cache key and file name (account, "_", the file name), or nothing
  // for a path this cache does not fetch or a key that is no safe file name.
  static std::optional<std::string> cacheKey(const OptionalText& account, const OptionalText& avatarPath);
  // "http://<host>:<port>" followed by the path after "KvxWeb:/", escaped.
  static std::optional<std::string> avatarURL(const OptionalText& avatarPath, const OptionalText& host,
                                              std::int64_t port);

 private:
  std::optional<std::filesystem::path> fileFor(const std::string& key) const;
  void startFileLoad(const OptionalText& account, const std::string& key, const std::filesystem::path& file);
  void decodeAndInsert(const OptionalText& account, const std::string& key, const std::filesystem::path& file);
  void noteFailure(const std::string& key) { failedAt_[key] = loop_.now(); }
  bool inBackOff(const std::string& key) const;
  // Empties the memory and drops the fetches under way.
  void forgetAll();
  // Empties the memory when the own account's Avatar folder is not the one
  // it was filled from; false while no account is signed in.
  bool followAccountFolder();

  platform::RunLoop& loop_;
  platform::GlobalPool& pool_;
  platform::HttpClient& http_;
  platform::NotificationCenter& notifications_;
  const ArchiveManager& archive_;
  const AppPrefsManager& prefs_;
  const ImageDecoder& decoder_;
  // Where an avatar too large to decode beside others waits (a progressive
  // photo); without it, it is decoded on the pool like the others.
  platform::LargeDecodeQueue* largeDecodes_ = nullptr;
  ImageRef mDefaultAvatar_;
  std::map<std::string, AvatarCacheItem> mAvatarCache;
  std::size_t cachedBytes_ = 0;
  void eraseEntry(std::map<std::string, AvatarCacheItem>::iterator entry);
  std::map<std::string, AvatarCacheItem>::iterator leastRecentlyUsed();
  std::set<std::string> inFlight_;
  // Key -> when its last fetch failed.
  std::map<std::string, platform::TimePoint> failedAt_;
  std::uint64_t nextSequence_ = 1;
  // The Avatar folder the memory was filled from.
  std::optional<std::filesystem::path> memoryFolder_;
  // The archive's count of chosen folders when the last account ended;
  // while it stays so, no account is signed in.
  std::optional<std::uint64_t> endedAtChoice_;
  // Completions that arrive after the cache is gone find this expired.
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace data
