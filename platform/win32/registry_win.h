#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/registry.h"

namespace platform {

// The registry's access objects through RegOpenKeyExW and its companions, every
// name and text converted in wide_text_win.h. An
// access object is used and destroyed on the thread that made it: the objects
// of one thread share the keys they have open for reading (see
// SharedKeyCache). The single reads are Win32RegistryValues.
class Win32Registry : public Registry {
 public:
  std::unique_ptr<RegistryKey> Make(RootKey root, RegistryAccess access) override;
};

}  // namespace platform
