#include "autoclean/pass_file_cache.h"

namespace autoclean {

std::uint32_t PassFileCache::VolumeSerial(const std::string& root) {
  for (const auto& volume : volumes_) {
    if (volume.first == root) return volume.second;
  }
  const std::uint32_t serial = Inner().VolumeSerial(root);
  volumes_.emplace_back(root, serial);
  return serial;
}

// An answer asked for the value under test is its own; one asked for an
// earlier value is recalled, unless the round asks afresh.
platform::Presence PassFileCache::Recalled(std::unordered_map<std::string, Answer>& known,
                                           const std::string& path,
                                           bool folder) {
  const auto found = known.find(path);
  if (found != known.end()) {
    if (found->second.round >= valueRound_) return found->second.presence;
    if (!afresh_) {
      if (found->second.presence == platform::Presence::Missing) recalledMissing_ = true;
      return found->second.presence;
    }
  }
  const platform::Presence presence = folder ? Inner().FindDirectory(path) : Inner().FindFile(path);
  known.insert_or_assign(path, Answer{presence, round_});
  return presence;
}

platform::Presence PassFileCache::FindFile(const std::string& path) {
  return Recalled(files_, path, false);
}

platform::Presence PassFileCache::FindDirectory(const std::string& path) {
  return Recalled(folders_, path, true);
}

void PassFileCache::Clear() {
  volumes_.clear();
  files_.clear();
  folders_.clear();
}

}  // namespace autoclean
