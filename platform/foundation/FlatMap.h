// A map kept as one vector of key/value pairs sorted by key: one allocation per
// map instead of one per entry, look-ups over adjacent memory (small maps are
// scanned, larger ones searched by halves), and iteration in key order. It offers the part of std::map's interface that
// the app uses, with the same results; inserting in the middle moves the later
// entries, so large maps are best built from all their entries at once
// (fromUnsorted) or in key order (each insert past the last key is an append).
// Keys must not be changed through an iterator.
#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <stdexcept>
#include <tuple>
#include <utility>
#include <vector>

namespace plat {

// `Compare` is a stateless, default-constructible strict weak order; with an
// `is_transparent` member, look-ups take any key type it compares. A static
// `equal(a, b)` of Compare, where it has one, finds keys in small maps.
template <typename Key, typename T, typename Compare>
class FlatMap {
 public:
  using key_type = Key;
  using mapped_type = T;
  using value_type = std::pair<Key, T>;
  using container_type = std::vector<value_type>;
  using size_type = std::size_t;
  using iterator = typename container_type::iterator;
  using const_iterator = typename container_type::const_iterator;

  FlatMap() = default;
  // Of equal keys the first stays, as with std::map.
  FlatMap(std::initializer_list<value_type> entries) {
    items_.reserve(entries.size());
    for (const value_type& e : entries) try_emplace(e.first, e.second);
  }

  // Entries in any order; of equal keys the last one stays.
  static FlatMap fromUnsorted(container_type entries) {
    const auto byKey = [](const value_type& a, const value_type& b) { return less(a.first, b.first); };
    if (!std::is_sorted(entries.begin(), entries.end(), byKey)) std::stable_sort(entries.begin(), entries.end(), byKey);
    FlatMap m;
    const auto same = [](const value_type& a, const value_type& b) { return !less(a.first, b.first); };
    if (std::adjacent_find(entries.begin(), entries.end(), same) == entries.end()) {
      m.items_ = std::move(entries);
      return m;
    }
    m.items_.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
      if (i + 1 == entries.size() || less(entries[i].first, entries[i + 1].first))
        m.items_.push_back(std::move(entries[i]));
    return m;
  }
  // Entries already sorted by key, each key once (not checked).
  static FlatMap fromSortedUnique(container_type entries) {
    FlatMap m;
    m.items_ = std::move(entries);
    return m;
  }

  iterator begin() noexcept { return items_.begin(); }
  iterator end() noexcept { return items_.end(); }
  const_iterator begin() const noexcept { return items_.begin(); }
  const_iterator end() const noexcept { return items_.end(); }
  const_iterator cbegin() const noexcept { return items_.begin(); }
  const_iterator cend() const noexcept { return items_.end(); }

  bool empty() const noexcept { return items_.empty(); }
  size_type size() const noexcept { return items_.size(); }
  void clear() noexcept { items_.clear(); }
  void reserve(size_type n) { items_.reserve(n); }

  template <typename K>
  iterator lower_bound(const K& key) {
    return items_.begin() + (lowerBound(key) - items_.cbegin());
  }
  template <typename K>
  const_iterator lower_bound(const K& key) const {
    return lowerBound(key);
  }
  template <typename K>
  iterator find(const K& key) {
    return items_.begin() + (std::as_const(*this).find(key) - items_.cbegin());
  }
  template <typename K>
  const_iterator find(const K& key) const {
    if constexpr (requires { Compare::equal(key, key); }) {
      // A few keys are compared for equality one after the other: most differ
      // in length or first byte, which costs less than ordering them.
      if (items_.size() <= kScanned) {
        for (auto it = items_.begin(); it != items_.end(); ++it)
          if (Compare::equal(it->first, key)) return it;
        return items_.end();
      }
    }
    const const_iterator it = lowerBound(key);
    return it != items_.end() && !less(key, it->first) ? it : items_.end();
  }
  template <typename K>
  bool contains(const K& key) const {
    return find(key) != items_.end();
  }
  template <typename K>
  size_type count(const K& key) const {
    return contains(key) ? 1 : 0;
  }
  template <typename K>
  T& at(const K& key) {
    return const_cast<T&>(std::as_const(*this).at(key));
  }
  template <typename K>
  const T& at(const K& key) const {
    const const_iterator it = find(key);
    if (it == items_.end()) throw std::out_of_range("FlatMap::at");
    return it->second;
  }

  // Inserts `T(args...)` under `key` unless the key is there.
  template <typename K, typename... Args>
  std::pair<iterator, bool> try_emplace(K&& key, Args&&... args) {
    const iterator it = insertionPoint(key);
    if (it != items_.end() && !less(key, it->first)) return {it, false};
    return {items_.emplace(it, std::piecewise_construct, std::forward_as_tuple(std::forward<K>(key)),
                           std::forward_as_tuple(std::forward<Args>(args)...)),
            true};
  }
  // As try_emplace, where `hint` may be the place of the key (then nothing is searched).
  template <typename K, typename... Args>
  iterator emplace_hint(const_iterator hint, K&& key, Args&&... args) {
    const bool fits = (hint == items_.cbegin() || less(std::prev(hint)->first, key)) &&
                      (hint == items_.cend() || !less(hint->first, key));
    if (!fits) return try_emplace(std::forward<K>(key), std::forward<Args>(args)...).first;
    const iterator it = items_.begin() + (hint - items_.cbegin());
    if (it != items_.end() && !less(key, it->first)) return it;
    return items_.emplace(it, std::piecewise_construct, std::forward_as_tuple(std::forward<K>(key)),
                          std::forward_as_tuple(std::forward<Args>(args)...));
  }
  template <typename K, typename V>
  std::pair<iterator, bool> emplace(K&& key, V&& value) {
    return try_emplace(std::forward<K>(key), std::forward<V>(value));
  }
  std::pair<iterator, bool> insert(value_type entry) {
    return try_emplace(std::move(entry.first), std::move(entry.second));
  }
  template <typename K, typename V>
  std::pair<iterator, bool> insert_or_assign(K&& key, V&& value) {
    auto [it, inserted] = try_emplace(std::forward<K>(key), std::forward<V>(value));
    if (!inserted) it->second = std::forward<V>(value);
    return {it, inserted};
  }
  template <typename K>
  T& operator[](K&& key) {
    return try_emplace(std::forward<K>(key)).first->second;
  }

  iterator erase(const_iterator at) { return items_.erase(at); }
  iterator erase(iterator at) { return items_.erase(at); }
  template <typename K>
  size_type erase(const K& key) {
    const const_iterator it = find(key);
    if (it == items_.end()) return 0;
    items_.erase(it);
    return 1;
  }

  bool operator==(const FlatMap& other) const { return items_ == other.items_; }

 private:
  template <typename A, typename B>
  static bool less(const A& a, const B& b) {
    return Compare{}(a, b);
  }
  template <typename K>
  const_iterator lowerBound(const K& key) const {
    return std::partition_point(items_.begin(), items_.end(),
                                [&key](const value_type& e) { return less(e.first, key); });
  }
  // Where `key` goes: past the end when it follows the last key (the common
  // case of entries added in order), else its lower bound.
  template <typename K>
  iterator insertionPoint(const K& key) {
    if (items_.empty() || less(items_.back().first, key)) return items_.end();
    return lower_bound(key);
  }

  static constexpr size_type kScanned = 8;
  container_type items_;
};

}  // namespace plat
