#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/registry.h"

namespace platform {

// The registry through RegOpenKeyExA and its companions. An access object is
// used and destroyed on the thread that made it: the objects of one thread
// share the keys they have open for reading (see SharedKeyCache). The single
// reads open keys of their own and may be used on any thread.
class Win32Registry : public Registry, public RegistryValues {
 public:
  std::unique_ptr<RegistryKey> Make(RootKey root, RegistryAccess access) override;

  bool KeyExists(RootKey root, const std::string& path) override;
  bool ValueExists(RootKey root, const std::string& path, const std::string& name) override;
  ValueType GetDataType(RootKey root, const std::string& path, const std::string& name) override;
  std::string ReadString(RootKey root, const std::string& path, const std::string& name) override;
  std::uint32_t ReadInteger(RootKey root, const std::string& path, const std::string& name) override;
};

}  // namespace platform
