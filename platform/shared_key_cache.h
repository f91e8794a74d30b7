#pragma once

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// The path below the root that `key` names, for a key string as RegistryKey
// takes it: "\A\B" is absolute, "B" is below the current key, whose path is
// `current` ("" for the root, and when there is no current key; nothing when it
// is not known). Components are joined by single backslashes; one trailing
// backslash is dropped. Nothing when the path cannot be told from the string
// alone (an empty component, which the platform may or may not accept).
inline std::optional<std::string> SharedKeyPath(const std::optional<std::string>& current, const std::string& key) {
  const bool absolute = !key.empty() && key[0] == '\\';
  if (!absolute && !current) return std::nullopt;
  std::string below = absolute ? key.substr(1) : key;
  if (below.size() > 1 && below.back() == '\\') below.pop_back();
  if (!below.empty() && (below.front() == '\\' || below.back() == '\\' || below.find("\\\\") != std::string::npos)) {
    return std::nullopt;
  }
  const std::string base = absolute ? std::string() : *current;
  if (base.empty()) return below;
  return below.empty() ? base : base + "\\" + below;
}

// The read-only registry keys open on one thread, shared by its access objects
// so that a key opened again by path costs no new open. A key stays open while
// someone holds it, while it is an ancestor of a held key (a walk returns to
// its parents by path), and, once nobody holds it, until the next key is taken
// (a check that just closed a key is followed by the walk opening the same key).
// `Info` is what a holder learns of the key (its counts), kept with it while it
// stays open and forgotten when it is taken again from the chain. `Close`
// closes a handle. Not thread-safe: one cache per thread.
template <class Handle, class Info, class Close>
class SharedKeyCache {
 public:
  struct Entry {
    Handle root;
    std::string path;
    bool followed;  // a registry link at `path` was followed to its target
    Handle handle;
    bool served;  // later opens of the same path may be given this entry
    int holders = 0;
    std::optional<Info> info;
    // The key is known to be what its path names below it too (no link opened
    // as itself), so keys below may be opened relative to it.
    bool base = false;
  };

  explicit SharedKeyCache(Close close = Close()) : close_(std::move(close)) {}
  ~SharedKeyCache() {
    for (const auto& entry : entries_) close_(entry->handle);
  }
  SharedKeyCache(const SharedKeyCache&) = delete;
  SharedKeyCache& operator=(const SharedKeyCache&) = delete;

  // The open entry for `path` below `root`, held once more; nullptr when no
  // open key may be given for it (the caller then opens it and calls Add).
  Entry* Take(Handle root, const std::string& path, bool followed = false) {
    Entry* found = nullptr;
    for (const auto& entry : entries_) {
      if (entry->served && entry->root == root && entry->path == path && entry->followed == followed)
        found = entry.get();
    }
    if (found) {
      if (found != lastGiven_) found->info.reset();
      ++found->holders;
    }
    lastGiven_ = nullptr;
    Prune();
    return found;
  }

  // A key its caller has just opened, held by that caller. An entry that is not
  // `served` is never given to anyone else and is closed as soon as it is given back.
  Entry* Add(Handle root, std::string path, bool served, Handle handle, bool followed = false) {
    entries_.push_back(
        std::make_unique<Entry>(Entry{root, std::move(path), followed, handle, served, 1, std::nullopt}));
    return entries_.back().get();
  }

  // The deepest open `base` entry strictly above `path` below `root`, from
  // which the rest of the path may be opened; nullptr when there is none.
  const Entry* BaseAbove(Handle root, const std::string& path) const {
    const Entry* best = nullptr;
    for (const auto& entry : entries_) {
      if (!entry->served || !entry->base || entry->root != root || !IsAbove(entry->path, path)) continue;
      if (!best || entry->path.size() > best->path.size()) best = entry.get();
    }
    return best;
  }

  // One holder is done with `entry`.
  void Give(Entry* entry) {
    if (--entry->holders == 0 && entry->served) lastGiven_ = entry;
    Prune();
  }

  // The registry was changed through this thread: no key open now is given to
  // anyone again, and what is known of them is forgotten.
  void ForgetAll() {
    for (const auto& entry : entries_) {
      entry->served = false;
      entry->info.reset();
    }
    lastGiven_ = nullptr;
    Prune();
  }

  std::size_t OpenCount() const { return entries_.size(); }

 private:
  static bool IsAbove(const std::string& above, const std::string& below) {
    if (below.size() <= above.size()) return false;
    if (above.empty()) return true;
    return below.compare(0, above.size(), above) == 0 && below[above.size()] == '\\';
  }

  static bool IsAncestor(const Entry& above, const Entry& below) {
    return above.root == below.root && IsAbove(above.path, below.path);
  }

  bool Kept(const Entry& entry) const {
    if (entry.holders > 0) return true;
    if (!entry.served) return false;
    if (&entry == lastGiven_) return true;
    return std::any_of(entries_.begin(), entries_.end(), [&](const std::unique_ptr<Entry>& other) {
      return other->holders > 0 && other->served && IsAncestor(entry, *other);
    });
  }

  void Prune() {
    std::vector<bool> keep;
    keep.reserve(entries_.size());
    for (const auto& entry : entries_) keep.push_back(Kept(*entry));
    std::vector<std::unique_ptr<Entry>> kept;
    kept.reserve(entries_.size());
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      if (keep[i]) {
        kept.push_back(std::move(entries_[i]));
      } else {
        close_(entries_[i]->handle);
      }
    }
    entries_ = std::move(kept);
  }

  Close close_;
  std::vector<std::unique_ptr<Entry>> entries_;
  Entry* lastGiven_ = nullptr;
};

}  // namespace platform
