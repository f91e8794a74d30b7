#pragma once

#include <optional>
#include <string>

#include "autoclean/registry_file.h"
#include "platform/registry.h"

namespace autoclean {

// Where the key of the real name `realName` (RegistryKey::RealName) lives, as
// a registry file names it: "\REGISTRY\MACHINE\X" is HKEY_LOCAL_MACHINE\X, the
// user's hive `userHive` ("\REGISTRY\USER\<SID>") is HKEY_CURRENT_USER and its
// classes hive ("<SID>_Classes") HKEY_CURRENT_USER\Software\Classes. Nothing for
// a hive's own root and for any other hive (another user's, the registry's
// own): importing there is nothing the user of this program may be asked to
// do, so nothing is removed there either. Letter case does not count.
std::optional<std::string> RegistryFileKey(const std::string& realName, const std::string& userHive);

// The user's hive as the registry names it (the real name of
// HKEY_CURRENT_USER), "" when it cannot be had.
std::string UserHive(platform::Registry& registry);

// Whether what the restore file would put back for `copy` is gone now: only
// a key or value that the registry says is not there. A machine key is taken
// only where it really lives: the 32-bit view reaches HKLM\SOFTWARE\Wow6432Node\X
// as SOFTWARE\X, and by its own name perhaps not at all.
bool RegistryEntryGone(platform::Registry& registry, const RegistryCopy& copy);

}  // namespace autoclean
