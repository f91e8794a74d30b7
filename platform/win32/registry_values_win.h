#pragma once

#include <cstdint>
#include <string>

#include "platform/registry.h"

namespace platform {

// Single reads of the registry through RegOpenKeyExW and RegQueryValueExW, and
// nothing else of it: a program that only reads links no call that writes.
// Each read opens a key of its own, so they may be used on any thread.
class Win32RegistryValues : public RegistryValues {
 public:
  bool KeyExists(RootKey root, const std::string& path) override;
  bool ValueExists(RootKey root, const std::string& path, const std::string& name) override;
  ValueType GetDataType(RootKey root, const std::string& path, const std::string& name) override;
  std::string ReadString(RootKey root, const std::string& path, const std::string& name) override;
  std::uint32_t ReadInteger(RootKey root, const std::string& path, const std::string& name) override;
};

}  // namespace platform
