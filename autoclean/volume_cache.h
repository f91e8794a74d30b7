#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/proxy_file_system.h"

namespace autoclean {

// Asks each volume serial of the inner file system once: a volume query costs
// far more than reading a value.
class VolumeCache : public platform::ProxyFileSystem {
 public:
  using ProxyFileSystem::ProxyFileSystem;

  std::uint32_t VolumeSerial(const std::string& root) override;
  void Clear() { volumes_.clear(); }

 private:
  std::vector<std::pair<std::string, std::uint32_t>> volumes_;
};

}  // namespace autoclean
