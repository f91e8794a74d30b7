#pragma once

#include <memory>

#include "platform/registry.h"

namespace platform {

// The registry through RegOpenKeyExA and its companions. The keys it makes may
// be used from any one thread at a time.
class Win32Registry : public Registry {
 public:
  std::unique_ptr<RegistryKey> Make(RootKey root, RegistryAccess access) override;
};

}  // namespace platform
