// The registry's single reads over the real registry, against the same table
// the fake answers on the host.

#include <gtest/gtest.h>

#include "platform/win32/registry_values_win.h"
#include "platform/win32/unique_handle.h"
#include "tests/registry_values_cases.h"

namespace wintest {
namespace {

class Win32RegistryValues : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ::RegDeleteKeyA(HKEY_CURRENT_USER, registry_cases::kMissingKey);
    platform::UniqueKey key;
    ASSERT_EQ(::RegCreateKeyExA(HKEY_CURRENT_USER, registry_cases::kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                key.receive(), nullptr),
              ERROR_SUCCESS);
    for (const registry_cases::Stored& v : registry_cases::StoredValues()) {
      ASSERT_EQ(::RegSetValueExA(key.get(), v.name, 0, v.type, reinterpret_cast<const BYTE*>(v.data.data()),
                                 static_cast<DWORD>(v.data.size())),
                ERROR_SUCCESS)
          << v.name;
    }
  }

  static void TearDownTestSuite() { ::RegDeleteKeyA(HKEY_CURRENT_USER, registry_cases::kKey); }

  platform::Win32RegistryValues registry;
};

TEST_F(Win32RegistryValues, AnswerAsTheTableSays) {
  registry_cases::ExpectTheReadCases(registry);
}

TEST_F(Win32RegistryValues, CreateNothing) {
  registry_cases::ExpectTheReadCases(registry);
  platform::UniqueKey missing;
  EXPECT_NE(::RegOpenKeyExA(HKEY_CURRENT_USER, registry_cases::kMissingKey, 0, KEY_READ, missing.receive()),
            ERROR_SUCCESS);
}

}  // namespace
}  // namespace wintest
