#pragma once

#include <string>

#include "platform/registry.h"

namespace autoclean {

// Deletes the key `keyPath` (absolute below `root`) with everything below it
// when `wholeKey` is true, else the value `valueName` of that key (empty: its
// default value). True when the registry accepted that last deletion; never
// raises. Uses one registry access object with full access, released on return.
bool DeleteRegistryEntry(platform::Registry& registry,
                         platform::RootKey root,
                         const std::string& keyPath,
                         const std::string& valueName,
                         bool wholeKey);

}  // namespace autoclean
