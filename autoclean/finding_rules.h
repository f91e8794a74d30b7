#pragma once

#include <string>

#include "platform/registry.h"

namespace autoclean {

// The rules by which a registry key or value is a finding, shared by the scan
// that finds it, the fix that tests it again and the restore folder that names
// its home.

// Whether the classes-root key `key`, open at `keyPath` and listed by the root
// as `keyName`, is an empty extension key: a direct subkey of the root whose
// name begins with "." and that holds neither values nor subkeys.
bool IsEmptyExtensionKey(platform::RegistryKey& key, const std::string& keyPath, const std::string& keyName);

// Whether two real key names (as RegistryKey::RealName gives them) name the
// same key or one lies below the other; letter case does not count.
bool SameOrNested(const std::string& a, const std::string& b);

// Whether `value` is a plain string whose text is `text` and whose data ends
// in a NUL. A string without one cannot be put back as it was (the registry's
// calls that write it, the registry editor's included, add the NUL), so it is
// never removed.
bool HoldsText(const platform::ExactValue& value, const std::string& text);

}  // namespace autoclean
