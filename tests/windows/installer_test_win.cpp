// The setup program as an administrator meets it: installed silently into the
// default folder, into one with a Cyrillic name, into folders it has to make
// and below one of the user's, the second time over the first (an update in
// place); both programs started from the targets of their
// Start-menu shortcuts; the setup program and the uninstaller refusing to go
// on while a program runs; uninstalled silently by the command its uninstall entry gives. Before
// and after, drive C and the registry are equal but for what Wine itself
// changes, and the cleaner finds no more than it found before the install.

#include <gtest/gtest.h>
#include <shlobj.h>

#include <cstdio>
#include <optional>
#include <set>
#include <string>

#include "platform/win32/unique_handle.h"
#include "platform/win32/wide_text_win.h"
#include "tests/windows/advisor_program_win.h"
#include "tests/windows/fix_effects_win.h"
#include "tests/windows/scan_run_win.h"
#include "tests/windows/seed_win.h"
#include "tests/windows/wide_files_win.h"

namespace wintest {
namespace {

using platform::Wide;

constexpr char kUninstallKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Veltrana";
constexpr char kVersion[] = "1.4.0";

std::string SetupExe() {
  return ExeFolder() + "setup.exe";
}

std::string KnownFolder(int csidl) {
  wchar_t path[MAX_PATH] = L"";
  if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path))) return std::string();
  return Readable(path) + "\\";
}

// The Start-menu folder of all users where the shortcuts go.
std::string MenuFolder() {
  return KnownFolder(CSIDL_COMMON_PROGRAMS) + "Veltrana\\";
}

// Runs `commandLine` exactly as given (as Windows runs an uninstall command)
// in a job of its own, and waits until every process of the job has ended:
// the uninstaller hands its work over to a copy of itself. The first
// process's exit code, or nullopt when it could not be started (the log says
// why) or they did not end within `timeoutMs`.
std::optional<DWORD> RunToTheEnd(const std::string& commandLine, unsigned timeoutMs = 60000) {
  platform::UniqueKernelHandle job(CreateJobObjectW(nullptr, nullptr));
  if (!job) {
    std::fprintf(stderr, "[ harness  ] no job for %s (error %lu)\n", commandLine.c_str(),
                 static_cast<unsigned long>(GetLastError()));
    return std::nullopt;
  }
  std::wstring line = Wide(commandLine);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info = {};
  if (!CreateProcessPatiently(nullptr, line, false, CREATE_SUSPENDED, nullptr, nullptr, startup, info)) {
    return std::nullopt;
  }
  platform::UniqueKernelHandle process(info.hProcess);
  platform::UniqueKernelHandle thread(info.hThread);
  const bool inJob = AssignProcessToJobObject(job.get(), info.hProcess) != 0;
  ResumeThread(info.hThread);
  const bool ended = WaitUntil(
      [&] {
        if (!inJob) return WaitForSingleObject(info.hProcess, 0) == WAIT_OBJECT_0;
        JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting = {};
        return QueryInformationJobObject(job.get(), JobObjectBasicAccountingInformation, &accounting, sizeof accounting,
                                         nullptr) &&
               accounting.ActiveProcesses == 0;
      },
      timeoutMs, 50);
  if (!ended) {
    TerminateJobObject(job.get(), 1);
    return std::nullopt;
  }
  DWORD code = 0;
  GetExitCodeProcess(info.hProcess, &code);
  return code;
}

std::optional<std::string> ReadString(const std::string& value) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, Wide(kUninstallKey).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  platform::UniqueKey held(key);
  wchar_t data[1024] = L"";
  DWORD size = sizeof data - sizeof(wchar_t);
  DWORD type = 0;
  if (RegQueryValueExW(key, Wide(value).c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data), &size) !=
          ERROR_SUCCESS ||
      type != REG_SZ) {
    return std::nullopt;
  }
  return Readable(data);
}

std::optional<DWORD> ReadNumber(const std::string& value) {
  DWORD data = 0;
  DWORD size = sizeof data;
  DWORD type = 0;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, Wide(kUninstallKey).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  platform::UniqueKey held(key);
  if (RegQueryValueExW(key, Wide(value).c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&data), &size) !=
          ERROR_SUCCESS ||
      type != REG_DWORD) {
    return std::nullopt;
  }
  return data;
}

struct Shortcut {
  std::string target, arguments, folder;
};

// What the shortcut at `path` starts, as the shell reads it.
std::optional<Shortcut> ReadShortcut(const std::string& path) {
  IShellLinkW* link = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(&link)))) {
    return std::nullopt;
  }
  std::optional<Shortcut> read;
  IPersistFile* file = nullptr;
  if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
    wchar_t target[MAX_PATH] = L"", arguments[1024] = L"", folder[MAX_PATH] = L"";
    if (SUCCEEDED(file->Load(Wide(path).c_str(), STGM_READ)) &&
        SUCCEEDED(link->GetPath(target, MAX_PATH, nullptr, SLGP_RAWPATH)) &&
        SUCCEEDED(link->GetArguments(arguments, 1024)) && SUCCEEDED(link->GetWorkingDirectory(folder, MAX_PATH))) {
      read = Shortcut{Readable(target), Readable(arguments), Readable(folder)};
    }
    file->Release();
  }
  link->Release();
  return read;
}

bool Exists(const std::string& path) {
  return GetFileAttributesW(Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Drive C and the registry trees a program may write to, each key in the
// views of both builds, as lines.
std::set<std::string> SystemListing() {
  std::set<std::string> lines = DriveListing(RestoreFolders::Listed);
  for (REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
    const std::string name = view == KEY_WOW64_32KEY ? " (32)" : " (64)";
    for (const std::set<std::string>& tree : {RegistryListing(HKEY_LOCAL_MACHINE, "HKLM" + name, "", view),
                                              RegistryListing(HKEY_CURRENT_USER, "HKCU" + name, "", view)}) {
      lines.insert(tree.begin(), tree.end());
    }
  }
  return lines;
}

// Whether a line of SystemListing is one that Wine changes by itself when a
// program runs, whatever the program does.
bool ChangedByWine(const std::string& line) {
  // Wine keeps the state of its own drivers and programs there.
  if (line.find("\\Software\\Wine\\") != std::string::npos) return true;
  // Wine's console writes its defaults the first time a console program runs
  // (the uninstaller's cmd.exe); Windows has them from the start.
  // (A listing of a whole root writes two backslashes after the root's name.)
  for (const char* console : {"HKCU (32)\\\\Console", "HKCU (64)\\\\Console"}) {
    const std::string key = console;
    if (line.compare(0, key.size(), key) == 0 &&
        (line.size() == key.size() || line[key.size()] == ' ' || line[key.size()] == '\\')) {
      return true;
    }
  }
  return false;
}

std::string Difference(const std::set<std::string>& before, const std::set<std::string>& after) {
  std::set<std::string> left, right;
  for (const std::string& line : before) {
    if (!ChangedByWine(line)) left.insert(line);
  }
  for (const std::string& line : after) {
    if (!ChangedByWine(line)) right.insert(line);
  }
  return ListingDifference(left, right);
}

std::string CountsText(const Counts& counts) {
  return std::to_string(counts.registry) + " registry, " + std::to_string(counts.shortcuts) + " shortcuts, " +
         counts.megabytes;
}

// The whole life of one installation into `folder` (empty: the default one),
// with the user's `own` made beforehand when one is named: a file, or a folder
// when the path ends in a backslash. The uninstaller must leave it and every
// folder above it, and remove each folder the install made.
void InstallUseAndUninstall(const std::string& folder, const std::string& own = std::string()) {
  ASSERT_TRUE(InSandbox()) << "installs into the prefix: runs only in the test script's throw-away prefix";
  ComApartment com;
  ASSERT_TRUE(com.Initialised());
  ASSERT_TRUE(Exists(SetupExe())) << SetupExe();
  const std::string installed = folder.empty() ? KnownFolder(CSIDL_PROGRAM_FILES) + "Veltrana\\" : folder;
  const bool ownInstalled = !own.empty() && own.compare(0, installed.size(), installed) == 0;
  if (!ownInstalled) {
    ASSERT_FALSE(Exists(installed)) << installed;
  }
  if (!own.empty() && own.back() == '\\') {
    ASSERT_TRUE(MakeFolders(own)) << own;
  } else if (!own.empty()) {
    ASSERT_TRUE(WriteFileOfSize(own, 10)) << own;
  }

  std::string problem;
  const std::optional<Counts> baseline = CountWithoutFixing(&problem);
  ASSERT_TRUE(baseline) << problem;
  const std::set<std::string> before = SystemListing();

  // "/D=" comes last and unquoted, spaces and all, as NSIS wants it.
  const std::string install =
      "\"" + SetupExe() + "\" /S" + (folder.empty() ? "" : " /D=" + folder.substr(0, folder.size() - 1));
  ASSERT_EQ(RunToTheEnd(install), std::optional<DWORD>(0));
  // The second run finds the first one's folder and updates it in place.
  ASSERT_EQ(RunToTheEnd("\"" + SetupExe() + "\" /S"), std::optional<DWORD>(0));

  std::set<std::string> files = {installed, installed + "Advisor.exe", installed + "autoclean.exe",
                                 installed + "readme.txt", installed + "uninstall.exe"};
  if (ownInstalled) files.insert(own);
  EXPECT_EQ(FolderListing(installed), files);
  const std::string base = installed.substr(0, installed.size() - 1);
  EXPECT_EQ(ReadString("DisplayName"), std::optional<std::string>("Veltrana"));
  EXPECT_EQ(ReadString("DisplayVersion"), std::optional<std::string>(kVersion));
  EXPECT_EQ(ReadString("Publisher"), std::optional<std::string>("Veltrana"));
  EXPECT_EQ(ReadString("DisplayIcon"), std::optional<std::string>(installed + "autoclean.exe"));
  EXPECT_EQ(ReadString("InstallLocation"), std::optional<std::string>(base));
  EXPECT_EQ(ReadString("UninstallString"), std::optional<std::string>("\"" + installed + "uninstall.exe\" _?=" + base));
  const std::optional<std::string> quiet = ReadString("QuietUninstallString");
  EXPECT_EQ(quiet, std::optional<std::string>("\"" + installed + "uninstall.exe\" /S _?=" + base));
  EXPECT_EQ(ReadNumber("NoModify"), std::optional<DWORD>(1));
  EXPECT_EQ(ReadNumber("NoRepair"), std::optional<DWORD>(1));
  const std::optional<DWORD> size = ReadNumber("EstimatedSize");
  ASSERT_TRUE(size);
  EXPECT_GT(*size, 100u);  // kilobytes: the two programs are larger than that
  EXPECT_LT(*size, 20000u);

  const std::string menu = MenuFolder();
  EXPECT_EQ(FolderListing(menu), (std::set<std::string>{menu, menu + "Автоочистка.lnk", menu + "Советник.lnk",
                                                        menu + "Удаление Veltrana.lnk"}));
  const std::optional<Shortcut> cleanerLink = ReadShortcut(menu + "Автоочистка.lnk");
  const std::optional<Shortcut> advisorLink = ReadShortcut(menu + "Советник.lnk");
  const std::optional<Shortcut> uninstallLink = ReadShortcut(menu + "Удаление Veltrana.lnk");
  ASSERT_TRUE(cleanerLink && advisorLink && uninstallLink);
  EXPECT_EQ(cleanerLink->target, installed + "autoclean.exe");
  EXPECT_EQ(advisorLink->target, installed + "Advisor.exe");
  EXPECT_EQ(uninstallLink->target, installed + "uninstall.exe");
  EXPECT_EQ(uninstallLink->arguments, "_?=" + base);
  EXPECT_EQ(cleanerLink->folder, base);

  {
    Program advisor = Program::Start(advisorLink->target);
    ASSERT_TRUE(advisor.Started()) << advisorLink->target;
    EXPECT_NE(WaitForTopLevel(advisor.Id(), kWelcomeClass, true, 30000), nullptr) << "the advisor's welcome window";
    const DWORD pid = advisor.Id();
    WaitUntil([&] { return FindTopLevel(pid, kAdvisorSplashClass) == nullptr; }, 5000);
    SaveScreenshot("advisor-installed");
    advisor.Terminate();
  }

  // Nothing the installation wrote is a finding: the cleaner started from its
  // shortcut counts what it counted before.
  const std::optional<Counts> installedCounts = CountWithoutFixing(&problem, cleanerLink->target);
  ASSERT_TRUE(installedCounts) << problem;
  EXPECT_EQ(CountsText(*installedCounts), CountsText(*baseline));

  // While the cleaner runs neither a second install nor the uninstaller
  // changes anything; the install says so by its exit code.
  {
    Cleaner running = StartCleaner({}, 30000, cleanerLink->target);
    ASSERT_NE(running.main, nullptr);
    ASSERT_TRUE(quiet);
    const std::set<std::string> withProgram = SystemListing();
    EXPECT_EQ(RunToTheEnd("\"" + SetupExe() + "\" /S"), std::optional<DWORD>(2));
    EXPECT_TRUE(RunToTheEnd(*quiet)) << *quiet;
    EXPECT_EQ(Difference(withProgram, SystemListing()), "") << "changed while the cleaner ran";
    running.program.Terminate();
    running.program.WaitForExit(10000);
  }

  const std::optional<DWORD> uninstalled = RunToTheEnd(*quiet);
  ASSERT_TRUE(uninstalled) << *quiet << " did not start or did not end";
  EXPECT_EQ(*uninstalled, 0u);
  EXPECT_EQ(Difference(before, SystemListing()), "");

  const std::optional<Counts> after = CountWithoutFixing(&problem);
  ASSERT_TRUE(after) << problem;
  EXPECT_EQ(CountsText(*after), CountsText(*baseline));
}

TEST(InstallerDefaultFolder, InstallsUpdatesInPlaceAndUninstallsWithoutATrace) {
  InstallUseAndUninstall("");
}

// A folder the user chose that was there before, with a file of their own.
TEST(InstallerCyrillicFolder, InstallsUpdatesInPlaceAndUninstallsWithoutATrace) {
  InstallUseAndUninstall("C:\\Мои программы\\", "C:\\Мои программы\\Заметки.txt");
}

// Every folder of the path is new: the install makes three, the uninstaller
// removes the three.
TEST(InstallerNewFolders, RemovesEveryFolderItMade) {
  InstallUseAndUninstall("C:\\Программы\\Ветрана\\Veltrana\\");
}

// The folder above the new one holds a file of the user's: it stays, file and all.
TEST(InstallerUserParent, KeepsTheFolderAboveWithTheUsersFile) {
  InstallUseAndUninstall("C:\\Документы\\Veltrana\\", "C:\\Документы\\Заметки.txt");
}

// The folder two above is the user's and empty: the uninstaller removes the two
// the install made and stops there, though it could remove that one too.
TEST(InstallerEmptyParent, KeepsTheEmptyFolderThatWasThere) {
  InstallUseAndUninstall("C:\\Пустая папка\\Ветрана\\Veltrana\\", "C:\\Пустая папка\\");
}

// The setup program's version resource names the product as the programs'
// do, with their product version.
TEST(InstallerDefaultFolder, VersionInformationIsThePrograms) {
  struct Version {
    std::string product, productVersion;
    DWORD fixedMs = 0, fixedLs = 0;
    WORD language = 0;
  };
  const auto read = [](const std::string& path) {
    Version version;
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(Wide(path).c_str(), &ignored);
    std::string block(size, '\0');
    if (size == 0 || !GetFileVersionInfoW(Wide(path).c_str(), 0, size, &block[0])) return version;
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) && fixed) {
      version.fixedMs = fixed->dwProductVersionMS;
      version.fixedLs = fixed->dwProductVersionLS;
    }
    WORD* translation = nullptr;
    if (!VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &length) ||
        length < 4) {
      return version;
    }
    version.language = translation[0];
    wchar_t prefix[64];
    swprintf(prefix, 64, L"\\StringFileInfo\\%04x%04x\\", translation[0], translation[1]);
    for (auto [name, out] : {std::pair<const wchar_t*, std::string*>{L"ProductName", &version.product},
                             {L"ProductVersion", &version.productVersion}}) {
      wchar_t* text = nullptr;
      if (VerQueryValueW(block.data(), (std::wstring(prefix) + name).c_str(), reinterpret_cast<void**>(&text),
                         &length) &&
          text) {
        *out = Readable(text);
      }
    }
    return version;
  };
  const Version setup = read(SetupExe());
  EXPECT_EQ(setup.product, "Veltrana");
  EXPECT_EQ(setup.productVersion, kVersion);
  EXPECT_EQ(setup.language, 0x0419);
  for (const std::string& program : {CleanerExe(), AdvisorExe()}) {
    const Version version = read(program);
    EXPECT_EQ(setup.product, version.product) << program;
    EXPECT_EQ(setup.productVersion, version.productVersion) << program;
    EXPECT_EQ(setup.fixedMs, version.fixedMs) << program;
    EXPECT_EQ(setup.fixedLs, version.fixedLs) << program;
  }
}

}  // namespace
}  // namespace wintest
