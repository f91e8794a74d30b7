#pragma once

#include <optional>
#include <string>

#include "advisor/settings_source.h"
#include "platform/registry.h"

namespace advisor {

// The settings source over the registry's single reads: it keeps the root and
// the current key's path, and every question opens that key for querying
// alone, so nothing is ever created or written and no key stays open.
class RegistrySettings : public SettingsSource {
 public:
  explicit RegistrySettings(platform::RegistryValues& values) : values_(values) {}

  void SetRootKey(platform::RootKey root) override;
  bool OpenKeyReadOnly(const std::string& key) override;
  void CloseKey() override;
  bool ValueExists(const std::string& name) override;
  std::int32_t ReadInteger(const std::string& name) override;
  std::string ReadString(const std::string& name) override;

 private:
  platform::RegistryValues& values_;
  platform::RootKey root_ = platform::RootKey::CurrentUser;
  std::optional<std::string> current_;  // below the root, as the values take it
};

}  // namespace advisor
