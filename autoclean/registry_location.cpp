/*
 * Translates the registry's real key names into the names a registry file uses, and decides
 * whether a removed entry is still absent. RegistryFileKey is plain string mapping, with UserHive
 * supplying the hive name it needs for user keys. RegistryEntryGone uses the same mapping to make
 * sure that a machine key it opened is the one the copy names.
 */
#include "autoclean/registry_location.h"

#include <vector>

#include "autoclean/finding_rules.h"
#include "platform/text.h"

namespace autoclean {
namespace {

// The rest of `name` below the key `hive`, beginning with "\", when there is one.
std::optional<std::string> BelowHive(const std::string& name, const std::string& hive) {
  // The length test refuses the hive's own root, with or without a trailing backslash. The
  // separator test keeps a hive ending in "S" from claiming a name that goes on as "S_Classes\X".
  if (hive.empty() || name.size() <= hive.size() + 1 || name[hive.size()] != '\\') return std::nullopt;
  if (!SameOrNested(hive, name)) return std::nullopt;
  return name.substr(hive.size());
}

}  // namespace

std::optional<std::string> RegistryFileKey(const std::string& realName, const std::string& userHive) {
  if (const auto rest = BelowHive(realName, "\\REGISTRY\\MACHINE")) return "HKEY_LOCAL_MACHINE" + *rest;
  // An empty hive would turn the next prefix into a bare "_Classes", so without one only machine
  // keys are mapped.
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

bool RegistryEntryGone(platform::Registry& registry, const RegistryCopy& copy) {
  constexpr char kMachine[] = "HKEY_LOCAL_MACHINE\\";
  constexpr char kUser[] = "HKEY_CURRENT_USER\\";
  const bool machine = copy.key.compare(0, sizeof kMachine - 1, kMachine) == 0;
  if (!machine && copy.key.compare(0, sizeof kUser - 1, kUser) != 0) return false;
  // sizeof counts the NUL, so one less is the prefix length; "HKEY_LOCAL_MACHINE\SOFTWARE\X" gives
  // "\SOFTWARE\X".
  const std::string path = "\\" + copy.key.substr(machine ? sizeof kMachine - 1 : sizeof kUser - 1);
  std::vector<std::string> paths = {path};
  const std::string wow = "\\software\\wow6432node\\";
  if (machine && platform::AsciiLower(path.substr(0, wow.size())) == wow)
    paths.push_back("\\SOFTWARE\\" + path.substr(wow.size()));
  for (const std::string& candidate : paths) {
    const auto key = registry.Make(machine ? platform::RootKey::LocalMachine : platform::RootKey::CurrentUser,
                                   platform::RegistryAccess::Read);
    if (!key->OpenKeyReadOnly(candidate)) {
      // A key that fails to open for another reason may still exist, so it is not reported gone.
      if (!key->LastOpenFoundNoKey()) return false;
      continue;
    }
    if (machine) {
      const std::optional<std::string> name = key->RealName();
      if (!name) return false;
      const std::optional<std::string> home = RegistryFileKey(*name, std::string());
      // The open landed on a different key, which proves nothing about this one; the next path is
      // tried.
      if (!home || platform::Cp1251Lower(*home) != platform::Cp1251Lower(copy.key)) continue;
    }
    return !copy.wholeKey && key->GetDataType(copy.name) == platform::ValueType::Missing;
  }
  return true;
}

}  // namespace autoclean
