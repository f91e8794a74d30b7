#pragma once

#include <optional>
#include <string>

#include "platform/registry.h"

namespace autoclean {

// What a deletion is about to act on, seen through the key it opens: the key's
// real name and, for a value, the value as the registry holds it (nothing when
// the code page cannot hold it exactly).
struct RegistryTarget {
  std::string realName;
  std::optional<platform::ExactValue> value;
};

// The key `keyPath` (absolute below `root`) and its value `valueName` (unless
// `wholeKey`), opened as DeleteRegistryEntry opens them; nothing when the key
// does not open for full access or its real name cannot be had.
std::optional<RegistryTarget> ExamineRegistryEntry(platform::Registry& registry,
                                                   platform::RootKey root,
                                                   const std::string& keyPath,
                                                   const std::string& valueName,
                                                   bool wholeKey);

// Deletes the key `keyPath` (absolute below `root`) with everything below it
// when `wholeKey` is true, else the value `valueName` of that key (empty: its
// default value). True when the registry accepted that last deletion; never
// raises. Uses one registry access object with full access, released on return.
// With `expected`, nothing is deleted unless the key opened is still that one
// and a value still holds exactly those bytes, so that what goes is what its
// copy puts back.
bool DeleteRegistryEntry(platform::Registry& registry,
                         platform::RootKey root,
                         const std::string& keyPath,
                         const std::string& valueName,
                         bool wholeKey,
                         const RegistryTarget* expected = nullptr);

}  // namespace autoclean
