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

  // The value as a 32-bit integer, by ReadIntegerData.
  virtual std::int32_t ReadInteger(const std::string& name) = 0;

  // The value as text, by ReadStringData.
  virtual std::string ReadString(const std::string& name) = 0;
};

// Registry data types, numbered as the platform numbers them.
enum class RegistryType : std::uint32_t {
  None = 0,
  String = 1,
  ExpandString = 2,
  Binary = 3,
  DWord = 4,
  DWordBigEndian = 5,
  MultiString = 7,
};

// The read rules of a settings source over a value's type and raw bytes.
// An integer is a double word, lowest byte first: data longer than four bytes
// raises "Failed to get data for '<name>'", any type but a double word
// "Invalid data type for '<name>'".
std::int32_t ReadIntegerData(const std::string& name, std::uint32_t type, const std::string& data);

// Text is a string or expandable string, cut at its first NUL; data of size 0
// is the empty text whatever its type; any other type raises
// "Invalid data type for '<name>'".
std::string ReadStringData(const std::string& name, std::uint32_t type, const std::string& data);

}  // namespace advisor
