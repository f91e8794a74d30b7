#include "autoclean/registry_repair.h"

namespace autoclean {

bool DeleteRegistryEntry(platform::Registry& registry,
                         platform::RootKey root,
                         const std::string& keyPath,
                         const std::string& valueName,
                         bool wholeKey) {
  const auto key = registry.Make(root, platform::RegistryAccess::All);
  if (wholeKey) return key->DeleteKey(keyPath);
  // A key that cannot be opened leaves no current key, and DeleteValue then fails.
  key->OpenKey(keyPath);
  return key->DeleteValue(valueName);
}

}  // namespace autoclean
