// The restore file against another program and against a kill, end to end:
// dead values under HKCU, some of which another program changes or deletes
// while the fix's deletions are under way; fixes killed amid their deletions,
// imported at once, or after newer data was written and the cleaner started
// again. Importing the restore file with "regedit /s" must put back exactly
// what the fix removed and never what it did not remove. Then the leftovers
// the closing message must count: keys that nobody may open any more, and
// read-only temporary files, which go. Every tree and folder is listed before
// and after in the log.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>

#include "platform/win32/unique_handle.h"
#include "platform/win32/wide_text_win.h"
#include "tests/windows/fix_effects_win.h"
#include "tests/windows/harness_win.h"
#include "tests/windows/scan_run_win.h"
#include "tests/windows/seed_win.h"

namespace wintest {
namespace {

using autoclean::MainWindow;

// Nothing in these tests creates this folder, so a path below it names a file that does not exist.
constexpr char kGone[] = "C:\\veltrana-race-gone\\";

// The values of one run: `count` dead references below `key`, with Cyrillic in
// their data and in one name.
std::map<std::string, std::string> Seeds(int count) {
  // Seeds(3) gives R01, R02 and "R03 Путь"; the data of the third is
  // "C:\veltrana-race-gone\Программа R03.exe", without the suffix its name carries. The padding to
  // two digits keeps the map in numeric order up to R99.
  std::map<std::string, std::string> seeds;
  for (int i = 1; i <= count; ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "R%02d", i);
    seeds[std::string(name) + (i == 3 ? " Путь" : "")] = std::string(kGone) + "Программа " + name + ".exe";
  }
  return seeds;
}

// Passing no buffers asks only whether the value exists. A key that cannot be opened also gives
// false, so WaitForRemoved would count all of its seeds as removed.
bool ValueThere(const std::string& key, const std::string& name) {
  platform::UniqueKey opened;
  return ::RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, opened.receive()) == ERROR_SUCCESS &&
         ::RegQueryValueExA(opened.get(), name.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

// Fails when the value is already gone. Race relies on that: if the fix got to R12 first, the run
// stops with a problem instead of crediting the deletion to the other program.
bool DeleteValue(const std::string& key, const std::string& name) {
  platform::UniqueKey opened;
  return ::RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_SET_VALUE, opened.receive()) == ERROR_SUCCESS &&
         ::RegDeleteValueA(opened.get(), name.c_str()) == ERROR_SUCCESS;
}

// The set is sorted, so listings printed before and after a step come out in the same order and
// can be compared by eye.
void Print(const char* title, const std::set<std::string>& lines) {
  std::printf("[ listing  ] %s:\n", title);
  for (const std::string& line : lines) std::printf("    %s\n", line.c_str());
}

// The line RegistryListing gives for a REG_SZ value.
std::string Line(const std::string& key, const std::string& name, const std::string& text) {
  // Listings are compared as whole strings, so this must match RegistryListing to the character:
  // name "R10" with text "x" below key "K" is "HKCU\K [R10] REG_SZ x".
  return "HKCU\\" + key + " [" + name + "] REG_SZ " + text;
}

// Waits until the fix has removed `count` of the seeds of `key`.
std::string WaitForRemoved(const std::string& key, const std::map<std::string, std::string>& seeds, int count) {
  // Looks every 2 ms, because the callers act while the fix is still deleting, and gives up after
  // a minute. More than `count` values may be gone by the time it returns; an empty string means
  // the count was reached.
  const bool reached = WaitUntil(
      [&] {
        int removed = 0;
        for (const auto& entry : seeds) removed += !ValueThere(key, entry.first);
        return removed >= count;
      },
      60000, 2);
  return reached ? std::string() : "the fix did not remove " + std::to_string(count) + " of the seeds";
}

// Every file in `folder` (ending in "\\"), each name with its bytes.
std::map<std::string, std::string> FolderFiles(const std::string& folder) {
  // A folder that cannot be listed gives an empty map, the same as one without files. Subfolders
  // are left out, and with them the entries "." and "..".
  std::map<std::string, std::string> files;
  WIN32_FIND_DATAW data;
  platform::UniqueFind find(::FindFirstFileW(platform::Wide(folder + "*").c_str(), &data));
  if (!find) return files;
  do {
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    const std::string name = Readable(data.cFileName);
    files[name] = ReadWhole(folder + name);
  } while (::FindNextFileW(find.get(), &data));
  return files;
}

bool WriteWhole(const std::string& path, const std::string& bytes) {
  // CREATE_ALWAYS cuts an existing file to nothing first, so no old bytes stay behind the new
  // ones. With no sharing, the open fails while another program has the file open for reading or
  // writing.
  platform::UniqueFile file(::CreateFileW(platform::Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                          FILE_ATTRIBUTE_NORMAL, nullptr));
  DWORD written = 0;
  return file && ::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size();
}

// The three scenarios run once for the whole suite and leave their listings in static members; the
// tests only compare those. A test therefore changes nothing, and the tests may run in any order.
class RestoreRace : public ::testing::Test {
 protected:
  // The first scenario that fails stops the later ones, and SetUp then reports its text in each
  // test. The order matters: KilledThenStartedAgain also looks again at the folder that
  // KilledAndImportedAtOnce left behind.
  static void SetUpTestSuite() {
    if (!InSandbox()) return;
    problem_ = Race();
    if (problem_.empty()) problem_ = KilledAndImportedAtOnce();
    if (problem_.empty()) problem_ = KilledThenStartedAgain();
  }

  // Returns an empty string on success, as the scenario steps here do, or else names the first
  // value that could not be written.
  static std::string Plant(const std::string& key, const std::map<std::string, std::string>& seeds) {
    for (const auto& entry : seeds) {
      if (!SetStringValue(HKEY_CURRENT_USER, key, entry.first, entry.second)) return "cannot write " + entry.first;
    }
    return std::string();
  }

  // Sets `file` only on success. The newest folder belongs to the last fix that ran, so this must
  // be called before another fix can create a newer one.
  static std::string NewestRegistryFile(std::string& file) {
    std::string problem;
    const std::string folder = NewestRestoreFolder(problem);
    if (folder.empty()) return problem;
    file = folder + "registry.reg";
    return std::string();
  }

  // Another program changes three values and deletes one while the fix is
  // deleting the first ones; the fix ends, its restore file is imported.
  static std::string Race() {
    // Each scenario has a key of its own, so values that an earlier one imported do not show in
    // the listings of a later one.
    const std::string key = "SOFTWARE\\VeltranaRace";
    const auto seeds = Seeds(12);
    std::string problem = Plant(key, seeds);
    if (!problem.empty()) return problem;
    Cleaner cleaner = StartCleaner();
    if (!cleaner.main) return "the main window did not appear";
    if (!WaitForScanEnd(cleaner.main)) return "the registry scan did not end";
    const std::set<std::string> before = RegistryListing(HKEY_CURRENT_USER, "HKCU", key);
    Print("HKCU\\SOFTWARE\\VeltranaRace before the fix", before);
    // Starts as the state before the fix and is corrected below for the three values that the
    // other program touches.
    raceExpected_ = before;
    const std::string live = WindowsFolder() + "regedit.exe";
    const std::string otherDead = std::string(kGone) + "другой.exe";
    FixOutcome fix;
    // The callback does its work while the fix is under way, and a non-empty string from it is the
    // text of a problem.
    problem = PressFix(cleaner, fix, 120000, [&] {
      const std::string waited = WaitForRemoved(key, seeds, 1);
      if (!waited.empty()) return waited;
      // Three different cases: R10 now names an existing file, R11 is still dead but no longer
      // holds the data that the scan saw, and R12 is gone altogether.
      if (!SetStringValue(HKEY_CURRENT_USER, key, "R10", live) ||
          !SetStringValue(HKEY_CURRENT_USER, key, "R11", otherDead) || !DeleteValue(key, "R12"))
        return std::string("the other program could not change the values");
      return std::string();
    });
    if (!problem.empty()) return problem;
    raceMessage_ = fix.message;
    // Must be listed before the import below, which puts values back under the same key.
    raceFixed_ = RegistryListing(HKEY_CURRENT_USER, "HKCU", key);
    Print("after the fix", raceFixed_);
    // The old lines of R10 to R12 go, and new ones come in for R10 and R11 only, since R12 must
    // stay deleted. From 13 lines, the key and twelve values, 12 are left: the key, R01 to R09,
    // R10 and R11.
    for (const char* name : {"R10", "R11", "R12"}) raceExpected_.erase(Line(key, name, seeds.at(name)));
    raceExpected_.insert(Line(key, "R10", live));
    raceExpected_.insert(Line(key, "R11", otherDead));
    std::string file;
    problem = NewestRegistryFile(file);
    if (!problem.empty()) return problem;
    raceFile_ = ReadWhole(file);
    if (!ImportWithRegedit(file)) return "regedit /s failed";
    raceImported_ = RegistryListing(HKEY_CURRENT_USER, "HKCU", key);
    Print("after the import", raceImported_);
    return std::string();
  }

  // Killed after its third deletion and imported straight away: everything
  // comes back as it was, the value under way (if any) with its own bytes.
  static std::string KilledAndImportedAtOnce() {
    const std::string key = "SOFTWARE\\VeltranaKilledA";
    const auto seeds = Seeds(8);
    std::string problem = Plant(key, seeds);
    if (!problem.empty()) return problem;
    Cleaner cleaner = StartCleaner();
    if (!cleaner.main) return "the main window did not appear";
    if (!WaitForScanEnd(cleaner.main)) return "the registry scan did not end";
    killedABefore_ = RegistryListing(HKEY_CURRENT_USER, "HKCU", key);
    Print("HKCU\\SOFTWARE\\VeltranaKilledA before the fix", killedABefore_);
    // Posted, not sent: the call returns at once, so this process can watch the deletions while
    // the cleaner works through the click.
    if (!PostMessageA(FindChild(cleaner.main, MainWindow::kButton2), BM_CLICK, 0, 0))
      return "cannot click the fix button";
    // At least three values are gone when this returns. The cleaner is killed before the result is
    // looked at, so it does not keep running after a timeout either.
    problem = WaitForRemoved(key, seeds, 3);
    cleaner.program.Terminate();
    if (!problem.empty()) return problem;
    // Terminate has waited for the process to end, so no further deletion can slip in between this
    // listing and the import.
    killedAKilled_ = RegistryListing(HKEY_CURRENT_USER, "HKCU", key);
    Print("killed after its third deletion", killedAKilled_);
    std::string file;
    problem = NewestRegistryFile(file);
    if (!problem.empty()) return problem;
    if (!ImportWithRegedit(file)) return "regedit /s failed";
    killedAImported_ = RegistryListing(HKEY_CURRENT_USER, "HKCU", key);
    Print("imported at once", killedAImported_);
    // Its journal cut short, as a disk might leave it: the next two starts leave the folder as it stands.
    killedAFolder_ = file.substr(0, file.size() - std::string("registry.reg").size());
    std::string journal = ReadWhole(killedAFolder_ + "fix-journal.txt");
    if (journal.empty()) return "the killed fix left no journal";
    // One byte less is enough to leave the journal's end incomplete.
    journal.pop_back();
    if (!WriteWhole(killedAFolder_ + "fix-journal.txt", journal)) return "cannot cut the journal short";
    // Taken after the cut, so the shortened journal is part of what must still be there, byte for
    // byte, after the later starts.
    killedAFolderFiles_ = FolderFiles(killedAFolder_);
    return std::string();
  }

  // Killed after its second deletion; another program then writes newer
  // data into every value that is left, the cleaner is started again and
  // closed, and only then is the restore file imported.
  static std::string KilledThenStartedAgain() {
    const std::string key = "SOFTWARE\\VeltranaKilledB";
    const auto seeds = Seeds(8);
    std::string problem = Plant(key, seeds);
    if (!problem.empty()) return problem;
    Cleaner cleaner = StartCleaner();
    if (!cleaner.main) return "the main window did not appear";
    if (!WaitForScanEnd(cleaner.main)) return "the registry scan did not end";
    Print("HKCU\\SOFTWARE\\VeltranaKilledB before the fix", RegistryListing(HKEY_CURRENT_USER, "HKCU", key));
    if (!PostMessageA(FindChild(cleaner.main, MainWindow::kButton2), BM_CLICK, 0, 0))
      return "cannot click the fix button";
    problem = WaitForRemoved(key, seeds, 2);
    cleaner.program.Terminate();
    if (!problem.empty()) return problem;
    // Built from what is really left after the kill, not from the number waited for, because the
    // fix may have removed more than two values. If R01 and R02 are gone, they are expected with
    // their old data and the other six with the path of notepad.exe.
    killedBExpected_.clear();
    killedBExpected_.insert("HKCU\\" + key);
    const std::string newer = WindowsFolder() + "notepad.exe";
    for (const auto& entry : seeds) {
      if (ValueThere(key, entry.first)) {
        // The import must not overwrite this newer data, even though the killed fix had the same
        // value on its list.
        if (!SetStringValue(HKEY_CURRENT_USER, key, entry.first, newer)) return "cannot write newer data";
        killedBExpected_.insert(Line(key, entry.first, newer));
      } else {
        killedBExpected_.insert(Line(key, entry.first, entry.second));
      }
    }
    Print("killed after its second deletion, then newer data", RegistryListing(HKEY_CURRENT_USER, "HKCU", key));
    std::string file;
    problem = NewestRegistryFile(file);
    if (!problem.empty()) return problem;
    // Read at the kill and again after the next start; the test prints both sizes but does not
    // compare them.
    killedBFileAtKill_ = ReadWhole(file);
    // The start must come after the newer data is written and before the import, because the
    // scenario is about what the cleaner does with the unfinished fix in between. The counts
    // themselves are not used.
    const std::optional<Counts> counts = CountWithoutFixing(&problem);
    if (!counts) return problem;
    killedBFileSettled_ = ReadWhole(file);
    if (!ImportWithRegedit(file)) return "regedit /s failed";
    killedBImported_ = RegistryListing(HKEY_CURRENT_USER, "HKCU", key);
    Print("imported after the next start", killedBImported_);
    // The cleaner has been started twice since the first snapshot: for this scenario's own fix and
    // for the count above.
    killedAFolderFilesLater_ = FolderFiles(killedAFolder_);
    unsettled_ = RegistryFileTextOf(ReadWhole(BackupFolder() + "unsettled.txt"));
    std::printf("[ restore  ] unsettled.txt: %s\n", unsettled_.c_str());
    return std::string();
  }

  // Outside the sandbox the tests are skipped. Inside it, a failed scenario fails each test here
  // with the same text before its body runs, so no test compares half-filled listings.
  void SetUp() override {
    if (!InSandbox()) GTEST_SKIP() << "runs the fix command: only in a throw-away prefix";
    ASSERT_EQ(problem_, "");
  }

  // Static, because GoogleTest makes a new fixture object for each test while the scenarios run
  // once, before the first of them.
  static std::string problem_, raceMessage_, raceFile_, killedBFileAtKill_, killedBFileSettled_;
  static std::string killedAFolder_, unsettled_;
  static std::map<std::string, std::string> killedAFolderFiles_, killedAFolderFilesLater_;
  static std::set<std::string> raceExpected_, raceFixed_, raceImported_;
  static std::set<std::string> killedABefore_, killedAKilled_, killedAImported_;
  static std::set<std::string> killedBExpected_, killedBImported_;
};

std::string RestoreRace::problem_, RestoreRace::raceMessage_, RestoreRace::raceFile_, RestoreRace::killedBFileAtKill_,
    RestoreRace::killedBFileSettled_, RestoreRace::killedAFolder_, RestoreRace::unsettled_;
std::map<std::string, std::string> RestoreRace::killedAFolderFiles_, RestoreRace::killedAFolderFilesLater_;
std::set<std::string> RestoreRace::raceExpected_, RestoreRace::raceFixed_, RestoreRace::raceImported_;
std::set<std::string> RestoreRace::killedABefore_, RestoreRace::killedAKilled_, RestoreRace::killedAImported_;
std::set<std::string> RestoreRace::killedBExpected_, RestoreRace::killedBImported_;

TEST_F(RestoreRace, WhatAnotherProgramChangedIsNotPutBackAndWhatTheFixRemovedIs) {
  // R01 to R09 were removed by the fix and R12 by the other program, which leaves the key itself
  // and the two rewritten values.
  EXPECT_EQ(raceFixed_,
            std::set<std::string>({"HKCU\\SOFTWARE\\VeltranaRace",
                                   Line("SOFTWARE\\VeltranaRace", "R10", WindowsFolder() + "regedit.exe"),
                                   Line("SOFTWARE\\VeltranaRace", "R11", std::string(kGone) + "другой.exe")}))
      << "the fix removed every value the other program left alone";
  EXPECT_EQ(ListingDifference(raceExpected_, raceImported_), "");
  EXPECT_EQ(raceMessage_, "Очистка завершена. Проблемы безопастно устранены.");
  // FF FE is the byte order mark of little-endian UTF-16.
  EXPECT_EQ(raceFile_.compare(0, 2, "\xFF\xFE"), 0) << "the Unicode registry file";
}

TEST_F(RestoreRace, KilledAmidItsDeletionsTheFileImportedAtOnceGivesEverythingBackAsItWas) {
  // Without this check, a kill that came before any deletion would let the comparison below pass
  // without having tested the import.
  ASSERT_LT(killedAKilled_.size(), killedABefore_.size()) << "nothing was removed before the kill";
  EXPECT_EQ(ListingDifference(killedABefore_, killedAImported_), "");
}

TEST_F(RestoreRace, KilledAmidItsDeletionsAndStartedAgainTheImportLeavesNewerDataAlone) {
  EXPECT_EQ(ListingDifference(killedBExpected_, killedBImported_), "");
  std::printf("[ restore  ] at the kill %zu bytes, settled %zu bytes\n", killedBFileAtKill_.size(),
              killedBFileSettled_.size());
}

TEST_F(RestoreRace, AJournalCutShortLeavesItsFolderAsItStandsNamedOnceInTheRecord) {
  EXPECT_TRUE(killedAFolderFiles_.count("fix-copy.txt")) << "the killed fix's folder is unsettled";
  // Comparing the maps covers names and bytes, so a file added, removed or rewritten by either
  // start shows up.
  EXPECT_EQ(killedAFolderFilesLater_, killedAFolderFiles_) << "two starts later";
  // Cuts out the folder's bare name. With "C:\b\" (5 characters) and "C:\b\run1\" (10), it takes
  // 10 - 5 - 1 = 4 characters from position 5: "run1".
  const std::string name =
      killedAFolder_.substr(BackupFolder().size(), killedAFolder_.size() - BackupFolder().size() - 1);
  EXPECT_EQ(unsettled_.compare(0, name.size() + 1, name + "\t"), 0) << unsettled_;
  // The record must hold a single line although the cleaner was started twice, so the second start
  // may not add the folder again.
  EXPECT_EQ(std::count(unsettled_.begin(), unsettled_.end(), '\n'), 1) << "named once: " << unsettled_;
}

// A key nobody may open, made so after the scan: left, and counted.
class FixLeftovers : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!InSandbox()) return;
    problem_ = Run();
  }

  // The order is the point: both keys are still open to the scan, which has to find them, and lose
  // their rights before the fix. The file in use is likewise taken hold of only after the scan.
  static std::string Run() {
    const std::string windowsTemp = WindowsFolder() + "temp\\";
    temp_ = {TempFolder(), windowsTemp};
    // Both folders must start out empty, because the listing after the fix is compared as a whole
    // and a stray file would fail it.
    const std::string emptied = MakeEmptyFolders({TempFolder(), windowsTemp});
    if (!emptied.empty()) return emptied;
    if (!WriteFileOfSize(TempFolder() + "veltrana-read-only.tmp", 4096, FILE_ATTRIBUTE_READONLY) ||
        !WriteFileOfSize(windowsTemp + "Журнал только для чтения.log", 10,
                         FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN) ||
        !WriteFileOfSize(windowsTemp + "veltrana-in-use.tmp", 10, FILE_ATTRIBUTE_READONLY) ||
        !WriteFileOfSize(TempFolder() + "veltrana-plain.tmp", 10))
      return "cannot write the temporary files";
    // Two findings, a value naming a missing program and an extension key with nothing in it; they
    // make up the 2 in the closing message.
    if (!SetStringValue(HKEY_CURRENT_USER, kLockedKey, "Exe", "C:\\veltrana-locked-gone\\tool.exe") ||
        !CreateKey(HKEY_CLASSES_ROOT, kLockedExtension))
      return "cannot write the locked findings";
    Cleaner cleaner = StartCleaner();
    if (!cleaner.main) return "the main window did not appear";
    if (!WaitForScanEnd(cleaner.main)) return "the registry scan did not end";
    // Held open with no sharing, as a program that writes its log holds it.
    inUse_.reset(::CreateFileA((windowsTemp + "veltrana-in-use.tmp").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!inUse_) return "cannot hold the file in use";
    if (!SetAccessList(HKEY_CURRENT_USER, kLockedKey, true) ||
        !SetAccessList(HKEY_CLASSES_ROOT, kLockedExtension, true))
      return "cannot take the keys' rights away";
    filesBefore_ = Files();
    Print("the temporary folders before the fix", filesBefore_);
    FixOutcome fix;
    const std::string pressed = PressFix(cleaner, fix, 60000);
    if (!pressed.empty()) return pressed;
    message_ = fix.message;
    filesAfter_ = Files();
    Print("after the fix", filesAfter_);
    // Read before the handle is let go, so it shows the attributes as the fix left them.
    inUseAttributes_ = ::GetFileAttributesA((windowsTemp + "veltrana-in-use.tmp").c_str());
    inUse_.reset();
    // The rights must come back before the listing, which could not open the keys otherwise.
    if (!SetAccessList(HKEY_CURRENT_USER, kLockedKey, false) ||
        !SetAccessList(HKEY_CLASSES_ROOT, kLockedExtension, false))
      return "cannot give the keys' rights back";
    registryAfter_ = RegistryListing(HKEY_CURRENT_USER, "HKCU", kLockedKey);
    const std::set<std::string> extension = RegistryListing(HKEY_CLASSES_ROOT, "HKCR", kLockedExtension);
    // One set can hold both listings because their lines begin with different roots, HKCU and
    // HKCR.
    registryAfter_.insert(extension.begin(), extension.end());
    Print("the locked keys after the fix, their rights given back", registryAfter_);
    return std::string();
  }

  static std::set<std::string> Files() {
    std::set<std::string> lines;
    // Needs temp_, which Run fills first. Should both paths name the same folder, the set merges
    // the equal lines.
    for (const std::string& folder : temp_) {
      const std::set<std::string> listed = FolderListing(folder);
      lines.insert(listed.begin(), listed.end());
    }
    return lines;
  }

  // An empty access list, which lets nobody in, or none, which lets everyone in.
  static bool SetAccessList(HKEY root, const std::string& path, bool empty) {
    platform::UniqueKey key;
    // Asks for WRITE_DAC alone, which Windows grants an object's owner even when the access list
    // is empty. That is how the rights can be given back later.
    if (::RegOpenKeyExA(root, path.c_str(), 0, WRITE_DAC, key.receive()) != ERROR_SUCCESS) return false;
    ACL acl;
    SECURITY_DESCRIPTOR descriptor;
    // An access list without entries grants nothing, while a present but null one grants everyone
    // full access. The descriptor only points to `acl`, so `acl` must live until RegSetKeySecurity
    // has returned.
    return ::InitializeAcl(&acl, sizeof acl, ACL_REVISION) &&
           ::InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) &&
           ::SetSecurityDescriptorDacl(&descriptor, TRUE, empty ? &acl : nullptr, FALSE) &&
           ::RegSetKeySecurity(key.get(), DACL_SECURITY_INFORMATION, &descriptor) == ERROR_SUCCESS;
  }

  void SetUp() override {
    if (!InSandbox()) GTEST_SKIP() << "empties the temporary folders: runs only in a throw-away prefix";
    ASSERT_EQ(problem_, "");
  }

  static constexpr char kLockedKey[] = "SOFTWARE\\VeltranaLocked";
  static constexpr char kLockedExtension[] = ".veltranalocked";
  static std::string problem_, message_;
  static std::vector<std::string> temp_;
  static std::set<std::string> filesBefore_, filesAfter_, registryAfter_;
  static platform::UniqueFile inUse_;
  static DWORD inUseAttributes_;
};

std::string FixLeftovers::problem_, FixLeftovers::message_;
std::vector<std::string> FixLeftovers::temp_;
std::set<std::string> FixLeftovers::filesBefore_, FixLeftovers::filesAfter_, FixLeftovers::registryAfter_;
platform::UniqueFile FixLeftovers::inUse_;
DWORD FixLeftovers::inUseAttributes_ = 0;

TEST_F(FixLeftovers, AKeyNobodyMayOpenIsLeftAndCounted) {
  // The count covers the two locked keys; the temporary file held open is not expected to raise it
  // to 3.
  EXPECT_EQ(message_, "Очистка завершена, но часть проблем устранить не удалось (осталось: 2).");
  EXPECT_EQ(registryAfter_,
            std::set<std::string>({"HKCU\\SOFTWARE\\VeltranaLocked",
                                   "HKCU\\SOFTWARE\\VeltranaLocked [Exe] REG_SZ C:\\veltrana-locked-gone\\tool.exe",
                                   "HKCR\\.veltranalocked"}));
}

TEST_F(FixLeftovers, ReadOnlyTemporaryFilesGoAndOneInUseStaysAsItWas) {
  const std::string windowsTemp = WindowsFolder() + "temp\\";
  // Checked first, because a file that was never there would also be missing afterwards and would
  // look like one the fix had deleted.
  for (const std::string& path : {TempFolder() + "veltrana-read-only.tmp", windowsTemp + "Журнал только для чтения.log",
                                  TempFolder() + "veltrana-plain.tmp", windowsTemp + "veltrana-in-use.tmp"})
    ASSERT_TRUE(filesBefore_.count(path)) << "not there before the fix: " << path;
  EXPECT_EQ(ListingDifference({TempFolder(), windowsTemp, windowsTemp + "veltrana-in-use.tmp"}, filesAfter_), "");
  // The failure value has all bits set, so without this line a missing file would pass the
  // read-only check below.
  ASSERT_NE(inUseAttributes_, INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(inUseAttributes_ & FILE_ATTRIBUTE_READONLY) << "its attribute given back";
}

}  // namespace
}  // namespace wintest
