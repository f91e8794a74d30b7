/*
 * Examines and deletes one registry entry, in two steps that can be tied together.
 * ExamineRegistryEntry captures the key's real name and the value's exact content;
 * DeleteRegistryEntry, given that capture, compares it with what it opens and deletes only on a
 * match. Without a capture it deletes unchecked.
 */
#include "autoclean/registry_repair.h"

namespace autoclean {

std::optional<RegistryTarget> ExamineRegistryEntry(platform::Registry& registry,
                                                   platform::RootKey root,
                                                   const std::string& keyPath,
                                                   const std::string& valueName,
                                                   bool wholeKey) {
  const auto key = registry.Make(root, platform::RegistryAccess::All);
  if (!key->OpenKey(keyPath)) return std::nullopt;
  std::optional<std::string> realName = key->RealName();
  if (!realName) return std::nullopt;
  RegistryTarget target{std::move(*realName), std::nullopt};
  // For a whole key the value stays empty, and the deletion does not compare it.
  if (!wholeKey) target.value = key->ReadExactValue(valueName);
  return target;
}

bool DeleteRegistryEntry(platform::Registry& registry,
                         platform::RootKey root,
                         const std::string& keyPath,
                         const std::string& valueName,
                         bool wholeKey,
                         const RegistryTarget* expected) {
  const auto key = registry.Make(root, platform::RegistryAccess::All);
  if (wholeKey) {
    // DeleteKey takes the path, so this open serves only the identity check. A real name that
    // cannot be had compares unequal and refuses the deletion.
    if (expected && (!key->OpenKey(keyPath) || key->RealName() != expected->realName)) return false;
    return key->DeleteKey(keyPath);
  }
  // A key that cannot be opened leaves no current key, and DeleteValue then fails.
  key->OpenKey(keyPath);
  if (expected && (key->RealName() != expected->realName || key->ReadExactValue(valueName) != expected->value))
    return false;
  return key->DeleteValue(valueName);
}

}  // namespace autoclean
