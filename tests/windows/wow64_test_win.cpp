// What a 32-bit program on 64-bit Windows meets, in one run of the real
// cleaner: HKLM\SOFTWARE is its 32-bit view (below Wow6432Node) while HKCU is
// shared, and "system32" is SysWOW64 to it while the native system32 holds
// other files. Values and files are planted in both views; drive C (read with
// the redirection off) and both views of the trees are listed before and after
// the fix, and the registry trees once more after the 64-bit registry editor
// has imported the fix's restore file.
//
// The same suite runs for the x86_64 build, which has one view of the
// registry: the 32-bit view's keys are then ordinary subkeys of its
// Wow6432Node. Its files have two views as well, its own and the 32-bit
// programs' (system32 led into SysWOW64), so that a value a 32-bit program
// wrote is not taken for dead. Where its results differ the table says so.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/text.h"
#include "tests/windows/fix_effects_win.h"
#include "tests/windows/scan_run_win.h"
#include "tests/windows/seed_win.h"

namespace wintest {
namespace {

using namespace autoclean;

constexpr bool kThirtyTwoBit = sizeof(void*) == 4;
constexpr char kOneView[] = "a 64-bit program has one view of the registry";

constexpr char kKey[] = "SOFTWARE\\VeltranaWow64";
constexpr char kWow32Dll[] = "veltrana-wow32.dll";        // in SysWOW64 alone
constexpr char kNative64Dll[] = "veltrana-native64.dll";  // in the native system32 alone
constexpr char kNative64Exe[] = "veltrana-native64.exe";  // in the native system32 alone
constexpr char kGoneDll[] = "veltrana-gone.dll";          // in neither
constexpr char kGoneExe[] = "veltrana-gone.exe";          // in neither

// The registry as the planted values lie in it.
enum class Tree { Machine32, Machine64, User };

struct ValueSeed {
  Tree tree;
  const char* name;
  const char* file;  // in C:\windows\system32 as the value's text names it
  bool goneForI686;
  bool goneForX64;
  const char* why;
};

const ValueSeed kValues[] = {
    {Tree::Machine32, "Wow32", kWow32Dll, false, false,
     "in SysWOW64, the 32-bit programs' system32, where a 64-bit program looks too when its own has no such file"},
    {Tree::Machine32, "Native64", kNative64Dll, false, false,
     "in the native system32, looked at with the redirection off"},
    {Tree::Machine32, "Gone", kGoneDll, true, true, "in neither system folder"},
    {Tree::Machine64, "Gone", kGoneDll, false, true,
     "the 32-bit program never sees the 64-bit view; to a 64-bit one it is its own"},
    {Tree::User, "Native64", kNative64Dll, false, false, "HKCU is shared, and the file is in the native system32"},
};

bool Gone(const ValueSeed& planted) {
  return kThirtyTwoBit ? planted.goneForI686 : planted.goneForX64;
}

std::string SystemPath(const char* file) {
  return WindowsFolder() + "system32\\" + file;
}

HKEY RootOf(Tree tree) {
  return tree == Tree::User ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
}

REGSAM ViewOf(Tree tree) {
  switch (tree) {
    case Tree::Machine32: return KEY_WOW64_32KEY;
    case Tree::Machine64: return KEY_WOW64_64KEY;
    case Tree::User: break;
  }
  return 0;
}

const char* TreeName(Tree tree) {
  switch (tree) {
    case Tree::Machine32: return "HKLM (32-bit view)";
    case Tree::Machine64: return "HKLM (64-bit view)";
    case Tree::User: break;
  }
  return "HKCU";
}

std::string ValueLine(const ValueSeed& planted) {
  return std::string(TreeName(planted.tree)) + "\\" + kKey + " [" + planted.name + "] REG_SZ " +
         SystemPath(planted.file);
}

bool UnderWow64() {
  BOOL wow64 = FALSE;
  return IsWow64Process(GetCurrentProcess(), &wow64) && wow64;
}

// The native file system for this thread while it lives: under WOW64 the
// redirection of system32 (and of the registry editor) is off. Only file and
// process calls run meanwhile.
class NativeFiles {
 public:
  NativeFiles() { active_ = UnderWow64() && Wow64DisableWow64FsRedirection(&previous_); }
  ~NativeFiles() {
    if (active_) Wow64RevertWow64FsRedirection(previous_);
  }
  NativeFiles(const NativeFiles&) = delete;
  NativeFiles& operator=(const NativeFiles&) = delete;

 private:
  void* previous_ = nullptr;
  bool active_ = false;
};

std::string SysWow64Folder() {
  char folder[MAX_PATH] = "";
  const UINT length = GetSystemWow64DirectoryA(folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return std::string();
  const DWORD attributes = GetFileAttributesA(folder);
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return std::string();
  return std::string(folder) + "\\";
}

bool SetValueInView(Tree tree, const std::string& name, const std::string& data) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(RootOf(tree), kKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS | ViewOf(tree), nullptr,
                      &key, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  const bool set = RegSetValueExA(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                                  static_cast<DWORD>(data.size() + 1)) == ERROR_SUCCESS;
  RegCloseKey(key);
  return set;
}

// Whether the program file at `path` is an x86_64 one, by its PE header.
bool IsX64Program(const std::string& path) {
  const std::string bytes = ReadWhole(path);
  if (bytes.size() < 0x40 || bytes.compare(0, 2, "MZ") != 0) return false;
  std::uint32_t header = 0;
  std::memcpy(&header, bytes.data() + 0x3c, sizeof header);
  if (header > bytes.size() - 6 || bytes.compare(header, 4, std::string("PE\0\0", 4)) != 0) return false;
  std::uint16_t machine = 0;
  std::memcpy(&machine, bytes.data() + header + 4, sizeof machine);
  return machine == IMAGE_FILE_MACHINE_AMD64;
}

// "reg query" of the planted key in both views of HKLM and in HKCU.
std::string RegQuery() {
  const std::string file = "C:\\veltrana-wow64-query.txt";
  std::string all;
  for (const char* tree : {"HKLM\\SOFTWARE\\VeltranaWow64 /reg:32", "HKLM\\SOFTWARE\\VeltranaWow64 /reg:64",
                           "HKCU\\SOFTWARE\\VeltranaWow64"}) {
    const long code = RunAndWait("reg.exe query " + std::string(tree), file);
    all += "==== reg query " + std::string(tree) + " (exit code " + std::to_string(code) + ")\n" + ReadWhole(file);
  }
  DeleteFileA(file.c_str());
  return all;
}

class Wow64 : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!InSandbox()) return;
    sysWow64_ = SysWow64Folder();
    if (sysWow64_.empty()) return;
    problem_ = Plant();
    if (problem_.empty()) problem_ = RunTheCommand();
    if (problem_.empty()) problem_ = PutBack();
  }

  // Writes `name` into `folder`, the native view's path of a system folder.
  static bool WriteNative(const std::string& folder, const char* name) {
    NativeFiles native;
    return WriteFileOfSize(folder + name, 10);
  }

  static std::string Plant() {
    const ShellFolders shell = ReadShellFolders();
    desktop_ = shell.desktop;
    const std::string emptied =
        MakeEmptyFolders({TempFolder(), WindowsFolder() + "temp\\", WindowsFolder() + "Prefetch\\", shell.desktop,
                          shell.programs, shell.quickLaunch});
    if (!emptied.empty()) return emptied;
    const std::string native = WindowsFolder() + "system32\\";
    if (!WriteNative(sysWow64_, kWow32Dll)) return "cannot write the file of SysWOW64";
    if (!WriteNative(native, kNative64Dll) || !WriteNative(native, kNative64Exe))
      return "cannot write the files of the native system32";
    for (const ValueSeed& planted : kValues) {
      if (!SetValueInView(planted.tree, planted.name, SystemPath(planted.file)))
        return std::string("cannot set ") + planted.name + " in " + TreeName(planted.tree);
    }
    // The shell writes a shortcut to a target this program sees: each target
    // is in its own view of system32 while the shortcuts are written, then
    // only where it belongs.
    ComApartment com;
    if (!com.Initialised()) return "COM did not initialise";
    const bool nativeHidden = GetFileAttributesA(SystemPath(kNative64Exe).c_str()) == INVALID_FILE_ATTRIBUTES;
    if ((nativeHidden && !WriteFileOfSize(SystemPath(kNative64Exe), 10)) || !WriteFileOfSize(SystemPath(kGoneExe), 10))
      return "cannot write the passing targets";
    if (!WriteShortcut(desktop_ + "native64.lnk", SystemPath(kNative64Exe)) ||
        !WriteShortcut(desktop_ + "gone.lnk", SystemPath(kGoneExe)))
      return "cannot write the shortcuts";
    if ((nativeHidden && !DeleteFileA(SystemPath(kNative64Exe).c_str())) || !DeleteFileA(SystemPath(kGoneExe).c_str()))
      return "cannot remove the passing targets";
    return std::string();
  }

  static std::set<std::string> Listing() {
    std::set<std::string> lines;
    {
      // The fix writes its restore folder, looked at below.
      NativeFiles native;
      lines = DriveListing(RestoreFolders::LeftOut);
    }
    LeaveOutMenuEntries(lines);
    for (Tree tree : {Tree::Machine32, Tree::Machine64, Tree::User}) {
      const std::set<std::string> values = RegistryListing(RootOf(tree), TreeName(tree), kKey, ViewOf(tree));
      lines.insert(values.begin(), values.end());
    }
    return lines;
  }

  static std::string RunTheCommand() {
    Cleaner cleaner = StartCleaner();
    if (!cleaner.main) return "the main window did not appear";
    if (!WaitForScanEnd(cleaner.main)) return "the registry scan did not end";
    cleanerUnderWow64_ = false;
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, cleaner.program.Id());
    if (process) {
      BOOL wow64 = FALSE;
      cleanerUnderWow64_ = IsWow64Process(process, &wow64) && wow64;
      CloseHandle(process);
    }
    before_ = Listing();
    queryBefore_ = RegQuery();
    FixOutcome fix;
    const std::string pressed = PressFix(cleaner, fix, 120000);
    if (!pressed.empty()) return pressed;
    if (!fix.exitCode) return "the cleaner did not end";
    after_ = Listing();
    queryFixed_ = RegQuery();
    return std::string();
  }

  // Imports the newest restore folder's registry file with the 64-bit
  // registry editor, the one in the Windows folder of a 64-bit system (a
  // 32-bit program that names it is given the one in SysWOW64 instead).
  static std::string PutBack() {
    std::string problem;
    const std::string folder = NewestRestoreFolder(problem);
    if (folder.empty()) return problem;
    const std::string file = folder + "registry.reg";
    registryFile_ = RegistryFileTextOf(ReadWhole(file));
    NativeFiles native;
    if (!IsX64Program(Regedit())) return Regedit() + " is not the 64-bit registry editor";
    if (!ImportWithRegedit(file)) return "regedit /s failed";
    queryRestored_ = RegQuery();
    return std::string();
  }

  void SetUp() override {
    if (!InSandbox()) GTEST_SKIP() << "empties system folders: runs only in a throw-away prefix";
    if (sysWow64_.empty()) GTEST_SKIP() << "the prefix has no SysWOW64: it was booted without the 32-bit Wine";
    ASSERT_EQ(problem_, "");
    ASSERT_EQ(cleanerUnderWow64_, kThirtyTwoBit) << "the 32-bit cleaner runs under WOW64, the 64-bit one does not";
  }

  static std::string problem_, sysWow64_, desktop_, registryFile_;
  static std::string queryBefore_, queryFixed_, queryRestored_;
  static std::set<std::string> before_, after_;
  static bool cleanerUnderWow64_;
};

std::string Wow64::problem_, Wow64::sysWow64_, Wow64::desktop_, Wow64::registryFile_;
std::string Wow64::queryBefore_, Wow64::queryFixed_, Wow64::queryRestored_;
std::set<std::string> Wow64::before_, Wow64::after_;
bool Wow64::cleanerUnderWow64_ = false;

TEST_F(Wow64, EachValueIsKeptOrRemovedAsTheProgramsViewsDecide) {
  for (const ValueSeed& planted : kValues) {
    ASSERT_TRUE(before_.count(ValueLine(planted))) << "not there before the fix: " << ValueLine(planted);
    EXPECT_EQ(after_.count(ValueLine(planted)) == 0, Gone(planted))
        << ValueLine(planted) << (Gone(planted) ? " stayed" : " was removed") << ": " << planted.why;
  }
}

TEST_F(Wow64, AShortcutToTheNativeSystemFolderIsKept) {
  ASSERT_TRUE(before_.count(desktop_ + "native64.lnk"));
  ASSERT_TRUE(before_.count(desktop_ + "gone.lnk"));
  EXPECT_TRUE(after_.count(desktop_ + "native64.lnk")) << "its target is in the native system32";
  EXPECT_FALSE(after_.count(desktop_ + "gone.lnk")) << "its target is in neither system folder";
}

TEST_F(Wow64, ExactlyTheFindingsAreGoneFromDriveCAndTheTrees) {
  std::set<std::string> gone = {desktop_ + "gone.lnk"};
  for (const ValueSeed& planted : kValues) {
    if (Gone(planted)) gone.insert(ValueLine(planted));
  }
  std::set<std::string> expected;
  std::set_difference(before_.begin(), before_.end(), gone.begin(), gone.end(),
                      std::inserter(expected, expected.end()));
  EXPECT_EQ(ListingDifference(expected, after_), "");
}

TEST_F(Wow64, TheRestoreFileNamesTheViewTheValuesWereFoundIn) {
  if (!kThirtyTwoBit) GTEST_SKIP() << kOneView << ": it finds the 32-bit view's keys below Wow6432Node itself";
  // Key names compare without case: the file spells each key as the registry does ("Software").
  const std::string file = platform::AsciiLower(registryFile_);
  EXPECT_NE(file.find("\r\n[hkey_local_machine\\software\\wow6432node\\veltranawow64]\r\n\"gone\"="), std::string::npos)
      << registryFile_;
  EXPECT_EQ(file.find("\r\n[hkey_local_machine\\software\\veltranawow64]"), std::string::npos)
      << "the 64-bit view was never touched:\n"
      << registryFile_;
}

TEST_F(Wow64, TheSixtyFourBitRegistryEditorPutsEveryValueBackWhereItWas) {
  EXPECT_NE(queryFixed_, queryBefore_) << "the fix removed nothing:\n" << queryFixed_;
  EXPECT_EQ(queryRestored_, queryBefore_) << "the restore file:\n" << registryFile_;
  std::printf("[ wow64    ] before the fix and after the import:\n%s\n[ wow64    ] after the fix:\n%s\n",
              queryBefore_.c_str(), queryFixed_.c_str());
}

}  // namespace
}  // namespace wintest
