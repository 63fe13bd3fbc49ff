#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// Where the remembered password lives: the desktop keyring in production,
// memory in tests. Results come back on the main thread.
class SecretStore {
 public:
  using WriteDone = std::function<void(bool stored)>;
  using ReadDone = std::function<void(std::optional<std::string> secret)>;

  virtual ~SecretStore() = default;
  // `done(false)` when no keyring answered: nothing was stored.
  virtual void write(const std::string& key, const std::string& secret, WriteDone done) = 0;
  virtual void read(const std::string& key, ReadDone done) = 0;
  virtual void remove(const std::string& key, WriteDone done) = 0;
};

// Synchronous, in-memory store for tests; `available = false` acts as a
// machine with no keyring.
class MemorySecretStore : public SecretStore {
 public:
  bool available = true;
  // While set, a write is refused (a locked or full keyring) but reads and removals still work.
  bool refuseWrites = false;
  std::map<std::string, std::string> secrets;
  // While set, reads wait for `answerHeldReads` (a keyring behind an unlock prompt).
  bool holdReads = false;

  void write(const std::string& key, const std::string& secret, WriteDone done) override {
    const bool stored = available && !refuseWrites;
    if (stored) secrets[key] = secret;
    if (done) done(stored);
  }
  void read(const std::string& key, ReadDone done) override {
    if (holdReads) {
      heldReads_.emplace_back(key, std::move(done));
      return;
    }
    auto it = secrets.find(key);
    if (done) done(available && it != secrets.end() ? std::optional<std::string>(it->second) : std::nullopt);
  }
  void remove(const std::string& key, WriteDone done) override {
    if (available) secrets.erase(key);
    if (done) done(available);
  }
  void answerHeldReads() {
    holdReads = false;
    auto held = std::move(heldReads_);
    heldReads_.clear();
    for (auto& [key, done] : held) read(key, std::move(done));
  }

 private:
  std::vector<std::pair<std::string, ReadDone>> heldReads_;
};

}  // namespace platform
