/*
 * Checks RegistryFileKey, which turns the kernel's name of a key into the name a registry file
 * uses, or nullopt when the key lies in neither the machine's hive nor the given user's. One table
 * runs against a single user hive, and a last call passes an empty one.
 */
#include "autoclean/registry_location.h"

#include <gtest/gtest.h>

namespace autoclean {
namespace {

TEST(RegistryFileKeyTest, NamesTheMachineAndTheUsersHivesAndNoOther) {
  const std::string user = "\\REGISTRY\\USER\\S-1-5-21-1-2-3-1001";
  struct Case {
    const char* real;
    std::optional<std::string> key;
  };
  // Prefixes match in any letter case, while the rest keeps its own:
  // "\Registry\Machine\Software\X" gives "HKEY_LOCAL_MACHINE\Software\X". The "_Classes" hive
  // lands under Software\Classes. A hive with nothing below it has no name here.
  const Case cases[] = {
      {"\\REGISTRY\\MACHINE\\SOFTWARE\\Vendor", "HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor"},
      {"\\Registry\\Machine\\Software\\Wow6432Node\\Vendor", "HKEY_LOCAL_MACHINE\\Software\\Wow6432Node\\Vendor"},
      {"\\REGISTRY\\USER\\S-1-5-21-1-2-3-1001\\Software\\Vendor", "HKEY_CURRENT_USER\\Software\\Vendor"},
      {"\\REGISTRY\\USER\\S-1-5-21-1-2-3-1001_Classes\\.txt", "HKEY_CURRENT_USER\\Software\\Classes\\.txt"},
      {"\\registry\\user\\s-1-5-21-1-2-3-1001\\Software", "HKEY_CURRENT_USER\\Software"},
      // Another user's hive, or one whose name only begins like the user's.
      {"\\REGISTRY\\USER\\S-1-5-21-1-2-3-1002\\Software\\Vendor", std::nullopt},
      {"\\REGISTRY\\USER\\S-1-5-21-1-2-3-10011\\Software", std::nullopt},
      {"\\REGISTRY\\USER\\.DEFAULT\\Software", std::nullopt},
      {"\\REGISTRY\\MACHINEX\\SOFTWARE", std::nullopt},
      {"\\REGISTRY\\MACHINE", std::nullopt},
      {"\\REGISTRY\\MACHINE\\", std::nullopt},
      {"\\REGISTRY\\USER\\S-1-5-21-1-2-3-1001", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(RegistryFileKey(c.real, user), c.key) << c.real;
  EXPECT_EQ(RegistryFileKey("\\REGISTRY\\USER\\S-1\\Software", ""), std::nullopt) << "without the user's hive";
}

}  // namespace
}  // namespace autoclean
