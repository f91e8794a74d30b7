#include "autoclean/volume_cache.h"

namespace autoclean {

std::uint32_t VolumeCache::VolumeSerial(const std::string& root) {
  for (const auto& volume : volumes_) {
    if (volume.first == root) return volume.second;
  }
  const std::uint32_t serial = Inner().VolumeSerial(root);
  volumes_.emplace_back(root, serial);
  return serial;
}

}  // namespace autoclean
