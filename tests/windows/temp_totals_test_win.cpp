// What the main window reports about the temporary folders it found at start.
// Every scenario empties the three folders of its throw-away prefix, seeds
// files of known sizes and computes the expected megabytes from those sizes.

#include <gtest/gtest.h>

#include "tests/windows/cleaner_windows_win.h"

namespace wintest {
namespace {

using namespace autoclean;

enum class Folder { UserTemp, WindowsTemp, Prefetch };

struct SeededFile {
  Folder folder;
  const char* name;  // below the folder
  long long size;
  DWORD attributes = FILE_ATTRIBUTE_NORMAL;
  bool prefetch = false;  // its extension is ".pf" in some case
  // Held open by the test while the cleaner scans: with no sharing, or letting
  // others read, write and delete it, which still rules out an exclusive open.
  enum Held { No, Exclusively, Shared } held = No;
};

constexpr long long kMiB = 1024 * 1024;

const std::vector<SeededFile> kSeededFiles = {
    {Folder::UserTemp, "small.tmp", 1023},
    {Folder::UserTemp, "one-kib.tmp", 1024},
    {Folder::UserTemp, "one-and-a-half.dat", kMiB + kMiB / 2},
    {Folder::UserTemp, "sub\\deeper\\nested.log", 3 * kMiB + 5000},
    {Folder::UserTemp, "hidden.tmp", 2 * kMiB, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM},
    {Folder::UserTemp, "read-only.txt", 100 * 1024, FILE_ATTRIBUTE_READONLY},
    {Folder::UserTemp, "no-extension", 10 * 1024},
    {Folder::UserTemp, "Отчёт установки.tmp", 4096},
    {Folder::UserTemp, "held-open.bin", 50 * kMiB, FILE_ATTRIBUTE_NORMAL, false, SeededFile::Exclusively},
    {Folder::WindowsTemp, "shared-log.txt", 20 * kMiB, FILE_ATTRIBUTE_NORMAL, false, SeededFile::Shared},
    {Folder::WindowsTemp, "w1.tmp", 4 * kMiB + 1023},
    {Folder::WindowsTemp, "w2.log", 2560},
    {Folder::Prefetch, "UPPER.PF", kMiB, FILE_ATTRIBUTE_NORMAL, true},
    {Folder::Prefetch, "lower.pf", kMiB / 2, FILE_ATTRIBUTE_NORMAL, true},
    {Folder::Prefetch, "Mixed.Pf", 1024, FILE_ATTRIBUTE_NORMAL, true},
    {Folder::Prefetch, "sub\\nested.pf", kMiB / 4, FILE_ATTRIBUTE_NORMAL, true},
    {Folder::Prefetch, "archive.pf.bak", 10 * kMiB},
    {Folder::Prefetch, "notes.txt", 7 * kMiB},
    {Folder::Prefetch, "pf", 3 * kMiB},
};

std::string PathOf(Folder folder) {
  switch (folder) {
    case Folder::UserTemp: return TempFolder();
    case Folder::WindowsTemp: return WindowsFolder() + "temp\\";
    case Folder::Prefetch: return WindowsFolder() + "Prefetch\\";
  }
  return {};
}

// How the cleaner's temporary folder is set for one run.
enum class TempVariable { Inherited, WindowsTemp, Unset };

// The whole kibibytes the cleaner should count: each file once per walk that
// reaches it, nothing for a file it cannot open, only ".pf" files in Prefetch.
long long ExpectedKibibytes(const std::vector<SeededFile>& files, TempVariable temp) {
  long long total = 0;
  for (const SeededFile& file : files) {
    if (file.held != SeededFile::No) continue;
    int walks = 0;
    switch (file.folder) {
      case Folder::UserTemp: walks = temp == TempVariable::Inherited ? 1 : 0; break;
      case Folder::WindowsTemp: walks = temp == TempVariable::WindowsTemp ? 2 : 1; break;
      case Folder::Prefetch: walks = file.prefetch ? 1 : 0; break;
    }
    total += walks * (file.size / 1024);
  }
  return total;
}

// Empties the three folders, seeds `files`, starts the cleaner and checks what
// its main window shows once the temporary-file scan is done.
void CheckTotals(const std::vector<SeededFile>& files, TempVariable temp) {
  if (!InSandbox()) GTEST_SKIP() << "empties the system's temporary folders: runs only in a throw-away prefix";
  for (Folder folder : {Folder::UserTemp, Folder::WindowsTemp, Folder::Prefetch}) {
    ASSERT_TRUE(MakeFolders(PathOf(folder))) << PathOf(folder);
    ASSERT_TRUE(EmptyFolder(PathOf(folder))) << PathOf(folder);
  }
  std::vector<UniqueFile> held;
  for (const SeededFile& file : files) {
    const std::string path = PathOf(file.folder) + file.name;
    ASSERT_TRUE(WriteFileOfSize(path, file.size, file.attributes)) << path;
    if (file.held != SeededFile::No) {
      constexpr DWORD kEveryShare = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
      held.push_back(HoldOpen(path, file.held == SeededFile::Shared ? kEveryShare : 0));
      ASSERT_TRUE(held.back()) << "could not hold " << path << " open";
    }
  }

  std::vector<EnvChange> env;
  if (temp == TempVariable::WindowsTemp) {
    std::string windowsTemp = PathOf(Folder::WindowsTemp);
    windowsTemp.pop_back();
    env.push_back({"TEMP", windowsTemp});
  }
  if (temp == TempVariable::Unset) env.push_back({"TEMP", std::nullopt});
  Cleaner cleaner = StartCleaner(env);
  ASSERT_TRUE(cleaner.program.Started()) << CleanerExe();
  ASSERT_NE(cleaner.main, nullptr) << "the main window did not appear";

  std::string problem;
  const MainWindowState state = ReadSettledState(cleaner.main, 5000, &problem);
  EXPECT_EQ(state.Get(MainWindow::kLabel2).text, MegabytesText(ExpectedKibibytes(files, temp)));
  EXPECT_EQ(state.Get(MainWindow::kLabel9).text, "0");
  // The temporary-file scan leaves its caption at 20; a registry scan running
  // afterwards may have moved both on, which kScanSteps accepts.
  EXPECT_EQ(problem, "");
  EXPECT_NE(state.Get(MainWindow::kPanel1).text, "Быстрая очистка");
  EXPECT_GE(state.progress, 20);
  EXPECT_TRUE(cleaner.program.Running());
}

TEST(SeededTemp, SizesOfAllThreeFoldersAddUpWithFilesInUseCountingNothing) {
  CheckTotals(kSeededFiles, TempVariable::Inherited);
}

TEST(EmptyTemp, ShowsZeroMegabytesAndNoShortcuts) {
  CheckTotals({}, TempVariable::Inherited);
}

TEST(SharedTempFolder, TempSetToTheWindowsTempFolderCountsItTwice) {
  CheckTotals(kSeededFiles, TempVariable::WindowsTemp);
}

TEST(UnsetTemp, WithoutTempOnlyTheWindowsFoldersCount) {
  CheckTotals(kSeededFiles, TempVariable::Unset);
}

}  // namespace
}  // namespace wintest
