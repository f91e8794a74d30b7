// The registry access object over the real registry: values read as text the
// same whether the value names were listed first (their data then comes with
// the listing) or not.

#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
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

struct WideCase {
  const wchar_t* name;
  DWORD type;
  std::string bytes;                 // as the registry holds them
  std::optional<std::string> exact;  // ReadExactValue's data; nullopt: it cannot look
  const char* text;                  // ReadString's
};

// Values written by a program of the W calls: the exact value is the data in
// Windows-1251 when every character and byte converts, else there is none
// (the value cannot be looked at, so it is never taken for dead).
TEST_F(Win32RegistryRead, ExactValuesAreWhatWindows1251HoldsOfTheWideData) {
  const auto utf16 = [](const std::wstring& text) {
    return std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
  };
  const std::vector<WideCase> cases = {
      {L"\u041f\u0443\u0442\u044c", REG_SZ,
       utf16(std::wstring(L"C:\\\u0414\u043e\u043a\\\u041e\u0442\u0447\u0451\u0442.doc") + L'\0'),
       std::string("C:\\Док\\Отчёт.doc\0", 17), "C:\\Док\\Отчёт.doc"},
      {L"lossy", REG_SZ, utf16(std::wstring(L"C:\\Caf\u00e9.exe") + L'\0'), std::nullopt, "C:\\Caf?.exe"},
      {L"odd byte", REG_SZ, std::string("a\0b", 3), std::nullopt, "a"},
      {L"odd binary", REG_BINARY, std::string("\x01\x02\x03", 3), std::string("\x01\x02\x03", 3), ""},
  };
  platform::UniqueKey raw;
  ASSERT_EQ(::RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_ALL_ACCESS, raw.receive()), ERROR_SUCCESS);
  for (const WideCase& c : cases) {
    ASSERT_EQ(::RegSetValueExW(raw.get(), c.name, 0, c.type, reinterpret_cast<const BYTE*>(c.bytes.data()),
                               static_cast<DWORD>(c.bytes.size())),
              ERROR_SUCCESS);
  }
  const std::wstring lossyName = L"\u0418\u043c\u044f\u00e9";
  ASSERT_EQ(::RegSetValueExW(raw.get(), lossyName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(L"C:\\x.exe"),
                             10 * sizeof(wchar_t)),
            ERROR_SUCCESS);

  platform::Win32Registry registry;
  for (bool listedFirst : {false, true}) {
    SCOPED_TRACE(listedFirst ? "names listed first" : "names not listed");
    auto key = registry.Make(platform::RootKey::CurrentUser, platform::RegistryAccess::Read);
    ASSERT_TRUE(key->OpenKeyReadOnly(std::string("\\") + kKey));
    std::vector<std::string> names;
    if (listedFirst) key->GetValueNames(names);
    for (const WideCase& c : cases) {
      const std::string name = c.name == cases[0].name ? "Путь" : std::string(c.name, c.name + std::wcslen(c.name));
      const std::optional<platform::ExactValue> exact = key->ReadExactValue(name);
      EXPECT_EQ(exact,
                c.exact ? std::optional<platform::ExactValue>(platform::ExactValue{c.type, *c.exact}) : std::nullopt)
          << name;
      if (c.type == REG_SZ) {
        EXPECT_EQ(key->ReadString(name), c.text) << name;
      }
    }
    if (listedFirst) {
      EXPECT_EQ(std::count(names.begin(), names.end(), "Имя?"), 1);
    }
    EXPECT_EQ(key->GetDataType("Имя?"), platform::ValueType::Missing) << "a name as shown answers for no value";
    EXPECT_EQ(key->ReadExactValue("Имя?"), std::nullopt);
  }
  for (const WideCase& c : cases) ::RegDeleteValueW(raw.get(), c.name);
  ::RegDeleteValueW(raw.get(), lossyName.c_str());
}

}  // namespace
}  // namespace wintest
