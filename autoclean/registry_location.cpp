#include "autoclean/registry_location.h"

#include "autoclean/finding_rules.h"

namespace autoclean {
namespace {

// The rest of `name` below the key `hive`, beginning with "\", when there is one.
std::optional<std::string> BelowHive(const std::string& name, const std::string& hive) {
  if (hive.empty() || name.size() <= hive.size() + 1 || name[hive.size()] != '\\') return std::nullopt;
  if (!SameOrNested(hive, name)) return std::nullopt;
  return name.substr(hive.size());
}

}  // namespace

std::optional<std::string> RegistryFileKey(const std::string& realName, const std::string& userHive) {
  if (const auto rest = BelowHive(realName, "\\REGISTRY\\MACHINE")) return "HKEY_LOCAL_MACHINE" + *rest;
  if (!userHive.empty()) {
    if (const auto rest = BelowHive(realName, userHive + "_Classes"))
      return "HKEY_CURRENT_USER\\Software\\Classes" + *rest;
    if (const auto rest = BelowHive(realName, userHive)) return "HKEY_CURRENT_USER" + *rest;
  }
  return std::nullopt;
}

std::string UserHive(platform::Registry& registry) {
  const auto key = registry.Make(platform::RootKey::CurrentUser, platform::RegistryAccess::Read);
  if (!key->OpenKeyReadOnly("")) return std::string();
  return key->RealName().value_or(std::string());
}

}  // namespace autoclean
