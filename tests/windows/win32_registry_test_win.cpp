// The registry access object over the real registry: values read as text the
// same whether the value names were listed first (their data then comes with
// the listing) or not.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/win32/registry_win.h"
#include "platform/win32/unique_handle.h"

namespace wintest {
namespace {

const char kKey[] = "SOFTWARE\\VeltranaRegistryTest";

struct ReadCase {
  const char* name;
  DWORD type;
  std::string data;
  std::optional<std::string> text;  // nullopt: the read raises RegistryError
};

const std::vector<ReadCase>& Cases() {
  static const std::vector<ReadCase> cases = {
      {"plain", REG_SZ, std::string("C:\\a.exe\0", 9), "C:\\a.exe"},
      {"expandable", REG_EXPAND_SZ, std::string("%TEMP%\\b\0", 9), "%TEMP%\\b"},
      {"cut at the first NUL", REG_SZ, std::string("one\0two\0", 8), "one"},
      {"no terminator", REG_SZ, "abc", "abc"},
      {"empty string", REG_SZ, "", ""},
      {"empty binary", REG_BINARY, "", ""},
      {"binary", REG_BINARY, "\x01\x02", std::nullopt},
      {"dword", REG_DWORD, std::string("\x05\0\0\0", 4), std::nullopt},
      {"multi string", REG_MULTI_SZ, std::string("a\0b\0\0", 5), std::nullopt},
  };
  return cases;
}

class Win32RegistryRead : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    platform::UniqueKey key;
    ASSERT_EQ(
        ::RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.receive(), nullptr),
        ERROR_SUCCESS);
    for (const ReadCase& c : Cases()) {
      ASSERT_EQ(::RegSetValueExA(key.get(), c.name, 0, c.type, reinterpret_cast<const BYTE*>(c.data.data()),
                                 static_cast<DWORD>(c.data.size())),
                ERROR_SUCCESS)
          << c.name;
    }
  }

  static void TearDownTestSuite() { ::RegDeleteKeyA(HKEY_CURRENT_USER, kKey); }
};

// Listing the value names first hands the reads the data that came with it.

void ExpectTheTableRead(bool listedFirst) {
  platform::Win32Registry registry;
  auto key = registry.Make(platform::RootKey::CurrentUser, platform::RegistryAccess::Read);
  ASSERT_TRUE(key->OpenKeyReadOnly(std::string("\\") + kKey));
  if (listedFirst) {
    std::vector<std::string> names;
    key->GetValueNames(names);
    ASSERT_EQ(names.size(), Cases().size());
  }
  for (const ReadCase& c : Cases()) {
    if (c.text) {
      EXPECT_EQ(key->ReadString(c.name), *c.text) << c.name;
    } else {
      EXPECT_THROW(key->ReadString(c.name), platform::RegistryError) << c.name;
    }
  }
  EXPECT_EQ(key->ReadString("missing"), "");
}

TEST_F(Win32RegistryRead, ReadsEachKindOfValue) {
  ExpectTheTableRead(false);
}

TEST_F(Win32RegistryRead, ReadsEachKindOfValueAfterListingTheNames) {
  ExpectTheTableRead(true);
}

}  // namespace
}  // namespace wintest
