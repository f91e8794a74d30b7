#pragma once

#include <cstdint>
#include <string>

#include "platform/registry.h"

namespace advisor {

// The read-only registry access the settings checks need: one root key and at
// most one current key, never a write. Key strings beginning with "\" are
// absolute below the root; any other is relative to the current key, or to the
// root when none is open. Reads raise platform::RegistryError, whose text the
// top-level error box shows.
class SettingsSource {
 public:
  virtual ~SettingsSource() = default;

  // Selects the root key; the open key, if any, is closed.
  virtual void SetRootKey(platform::RootKey root) = 0;

  // Opens `key` for reading, never creating it. On success it becomes the
  // current key (the previous one is closed); on failure the current key stays.
  virtual bool OpenKeyReadOnly(const std::string& key) = 0;

  virtual void CloseKey() = 0;

  // Whether the current key holds a value named `name`; false with no current key.
  virtual bool ValueExists(const std::string& name) = 0;

  // The value as a 32-bit integer: a double word as platform::IntegerData
  // reads it, its high bit the sign.
  virtual std::int32_t ReadInteger(const std::string& name) = 0;

  // The value as text, as platform::StringData reads it.
  virtual std::string ReadString(const std::string& name) = 0;
};

}  // namespace advisor
