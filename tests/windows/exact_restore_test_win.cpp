// The cleaner against registry text the code page cannot hold, string data
// that goes on after its first NUL or lacks it, and the machine's classes tree
// as each build sees it (the 32-bit view reaches it through a registry link).
// One run: drive C and the seeded trees are listed through the wide calls
// with every byte of every value; the cleaner fixes; afterwards exactly the
// findings are gone, and importing its registry file with "regedit /s" gives
// the trees back byte for byte.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <vector>

#include "platform/win32/system_function_win.h"
#include "tests/windows/fix_effects_win.h"
#include "tests/windows/registry_seeds_win.h"
#include "tests/windows/scan_run_win.h"
#include "tests/windows/seed_win.h"
#include "tests/windows/wide_files_win.h"

namespace wintest {
namespace {

constexpr wchar_t kUserKey[] = L"SOFTWARE\\VeltranaExact";
constexpr wchar_t kClassesKey[] = L"SOFTWARE\\Classes\\VeltranaExact.App";
constexpr char kGone[] = "C:\\veltrana-exact-gone\\";

struct CountedString {
  USHORT length;
  USHORT maximumLength;
  const wchar_t* buffer;
};
using NtSetValueKeyFn = LONG(WINAPI*)(HANDLE, const CountedString*, ULONG, ULONG, const void*, ULONG);

// Sets the value with exactly these bytes: RegSetValueExW would add a NUL that
// a string lacks (Wine does), so the registry's own call is used.
bool SetWide(HKEY root, const std::wstring& path, const std::wstring& name, DWORD type, const std::wstring& data) {
  static const auto setValue = platform::NtdllFunction<NtSetValueKeyFn>("NtSetValueKey");
  HKEY key = nullptr;
  if (!setValue ||
      RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return false;
  const CountedString counted{static_cast<USHORT>(name.size() * sizeof(wchar_t)),
                              static_cast<USHORT>(name.size() * sizeof(wchar_t)), name.c_str()};
  const bool set =
      setValue(key, &counted, 0, type, data.data(), static_cast<ULONG>(data.size() * sizeof(wchar_t))) >= 0;
  RegCloseKey(key);
  return set;
}

// One seeded value: where, its name and data (wide, NULs as written), and
// whether the fix removes it.
struct Planted {
  HKEY root;
  const wchar_t* key;
  const wchar_t* name;
  std::wstring data;
  bool removed;
  const char* why;
};

std::vector<Planted> PlantedValues() {
  const std::wstring gone = FromAnsi(kGone);
  return {
      {HKEY_CURRENT_USER, kUserKey, L"Plain", gone + L"plain.exe" + L'\0', true, "a dead reference"},
      {HKEY_CURRENT_USER, kUserKey, L"Cafe", L"C:\\veltrana-exact\\Caf\u00e9\\app.exe" + std::wstring(1, L'\0'), false,
       "a live file whose folder the ANSI text names as Cafe"},
      {HKEY_CURRENT_USER, kUserKey, L"Muller",
       L"C:\\veltrana-exact\\M\u00fcller GmbH\\tool.exe" + std::wstring(1, L'\0'), false, "a live file, best-fit"},
      {HKEY_CURRENT_USER, kUserKey, L"Chinese", L"C:\\veltrana-exact\\\u4e2d.exe" + std::wstring(1, L'\0'), false,
       "a live file the ANSI text names with a ?"},
      {HKEY_CURRENT_USER, kUserKey, L"Nam\u00e9d", gone + L"named.exe" + L'\0', false,
       "a dead reference under a name the ANSI calls convert"},
      {HKEY_CURRENT_USER, L"SOFTWARE\\VeltranaExact\\Cl\u00e9", L"Dead", gone + L"inner.exe" + L'\0', false,
       "in a key whose name the ANSI calls convert"},
      {HKEY_CURRENT_USER, kUserKey, L"Tail", gone + L"tail.exe" + L'\0' + L"more text" + L'\0', true,
       "data after the first NUL"},
      // Writing it back would add the NUL (the registry editor does), so it stays.
      {HKEY_CURRENT_USER, kUserKey, L"NoEnd", gone + L"noend.exe", false, "no terminating NUL"},
      {HKEY_LOCAL_MACHINE, L"SOFTWARE\\Classes\\VeltranaExact.App\\DefaultIcon", L"", gone + L"icon.dll,0" + L'\0',
       true, "in the machine's classes tree"},
  };
}

class ExactRestore : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!InSandbox()) return;
    problem_ = Plant();
    if (!problem_.empty()) return;
    before_ = Listing();
    problem_ = Fix();
    if (!problem_.empty()) return;
    after_ = Listing();
    problem_ = Import();
    imported_ = Listing();
  }

  static std::string Plant() {
    DeleteKeyTree(HKEY_CURRENT_USER, "SOFTWARE\\VeltranaExact");
    if (!CreateDirectoryW(L"C:\\veltrana-exact", nullptr) ||
        !CreateDirectoryW(L"C:\\veltrana-exact\\Caf\u00e9", nullptr) ||
        !WriteWide(L"C:\\veltrana-exact\\Caf\u00e9\\app.exe") ||
        !CreateDirectoryW(L"C:\\veltrana-exact\\M\u00fcller GmbH", nullptr) ||
        !WriteWide(L"C:\\veltrana-exact\\M\u00fcller GmbH\\tool.exe") || !WriteWide(L"C:\\veltrana-exact\\\u4e2d.exe"))
      return "cannot make the live files";
    for (const Planted& planted : PlantedValues()) {
      const DWORD type = REG_SZ;
      if (!SetWide(planted.root, planted.key, planted.name, type, planted.data))
        return "cannot set " + Utf8(planted.name);
    }
    return std::string();
  }

  static std::set<std::string> Listing() {
    std::set<std::string> lines;
    ExactRegistryListing(HKEY_CURRENT_USER, kUserKey, "HKCU\\SOFTWARE\\VeltranaExact", lines);
    ExactRegistryListing(HKEY_LOCAL_MACHINE, kClassesKey, "HKLM\\SOFTWARE\\Classes\\VeltranaExact.App", lines);
    const std::set<std::string> drive = DriveListing(RestoreFolders::LeftOut);
    lines.insert(drive.begin(), drive.end());
    return lines;
  }

  static std::string Fix() {
    Cleaner cleaner = StartCleaner({});
    if (!cleaner.main) return "the main window did not appear";
    if (!WaitForScanEnd(cleaner.main)) return "the registry scan did not end";
    FixOutcome fix;
    const std::string pressed = PressFix(cleaner, fix, 120000);
    if (!pressed.empty()) return pressed;
    message_ = fix.message;
    if (!fix.exitCode) return "the cleaner did not end";
    return std::string();
  }

  static std::string Import() {
    std::string problem;
    const std::string folder = NewestRestoreFolder(problem);
    if (folder.empty()) return problem;
    registryFile_ = RegistryFileTextOf(ReadWhole(folder + "registry.reg"));
    if (!ImportWithRegedit(folder + "registry.reg")) return "regedit /s failed";
    return std::string();
  }

  void SetUp() override {
    if (!InSandbox()) GTEST_SKIP() << "runs the fix command: only in a throw-away prefix";
    ASSERT_EQ(problem_, "");
  }

  static std::string problem_, message_, registryFile_;
  static std::set<std::string> before_, after_, imported_;
};

std::string ExactRestore::problem_, ExactRestore::message_, ExactRestore::registryFile_;
std::set<std::string> ExactRestore::before_, ExactRestore::after_, ExactRestore::imported_;

std::string PlantedLine(const Planted& planted) {
  const std::string root = planted.root == HKEY_CURRENT_USER ? "HKCU\\" : "HKLM\\";
  return root + Utf8(planted.key) + " [" + Utf8(planted.name) + "] 1 " +
         Hex(reinterpret_cast<const BYTE*>(planted.data.data()),
             static_cast<DWORD>(planted.data.size() * sizeof(wchar_t)));
}

TEST_F(ExactRestore, ExactlyTheFindingsAreGone) {
  std::set<std::string> expected = before_;
  for (const Planted& planted : PlantedValues()) {
    ASSERT_TRUE(before_.count(PlantedLine(planted))) << "not there before the fix: " << planted.why;
    if (planted.removed) expected.erase(PlantedLine(planted));
  }
  EXPECT_EQ(ListingDifference(expected, after_), "");
  EXPECT_EQ(message_, "Очистка завершена. Проблемы безопастно устранены.");
}

TEST_F(ExactRestore, TheImportGivesEveryByteBackWhereItWas) {
  EXPECT_EQ(ListingDifference(before_, imported_), "");
  EXPECT_NE(registryFile_.find("\"Tail\"=hex(1):"), std::string::npos) << registryFile_;
  EXPECT_EQ(registryFile_.find("\"NoEnd\""), std::string::npos) << registryFile_;
  std::string lower = registryFile_;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_NE(lower.find("[hkey_local_machine\\software\\classes\\veltranaexact.app\\defaulticon]"), std::string::npos)
      << "the machine's classes key, where it lives in both views:\n"
      << registryFile_;
  std::printf("[ restore  ] registry.reg:\n%s\n", registryFile_.substr(0, 2000).c_str());
}

}  // namespace
}  // namespace wintest
