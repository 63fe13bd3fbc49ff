#pragma once
#include <cstddef>
#include <functional>
#include <list>
#include <optional>
#include <unordered_map>
#include <utility>

namespace data {

// A cache that holds at most `capacity` worth of values, each costing what
// `cost` says (1 each by default); putting a value past the capacity drops
// the least recently used ones. A single value costing more than the whole
// capacity is not kept. Main thread.
template <typename Key, typename Value>
class LruCache {
 public:
  using CostFunction = std::function<std::size_t(const Value&)>;

  explicit LruCache(std::size_t capacity, CostFunction cost = {}) : capacity_(capacity), cost_(std::move(cost)) {}

  // The value, now the most recently used; nothing when absent.
  std::optional<Value> get(const Key& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return std::nullopt;
    entries_.splice(entries_.begin(), entries_, it->second);
    return it->second->value;
  }

  void put(const Key& key, Value value) {
    remove(key);
    const std::size_t cost = cost_ ? cost_(value) : 1;
    if (cost > capacity_) return;
    entries_.push_front(Entry{key, std::move(value), cost});
    index_[key] = entries_.begin();
    total_ += cost;
    while (total_ > capacity_) {
      total_ -= entries_.back().cost;
      index_.erase(entries_.back().key);
      entries_.pop_back();
    }
  }

  void remove(const Key& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return;
    total_ -= it->second->cost;
    entries_.erase(it->second);
    index_.erase(it);
  }

  void clear() {
    entries_.clear();
    index_.clear();
    total_ = 0;
  }

  std::size_t size() const { return index_.size(); }
  std::size_t totalCost() const { return total_; }
  std::size_t capacity() const { return capacity_; }

 private:
  struct Entry {
    Key key;
    Value value;
    std::size_t cost;
  };
  std::size_t capacity_;
  CostFunction cost_;
  std::list<Entry> entries_;
  std::unordered_map<Key, typename std::list<Entry>::iterator> index_;
  std::size_t total_ = 0;
};

}  // namespace data
