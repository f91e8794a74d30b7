// The fix killed at spread moments of its work, and what the user holds then.
// A child run of this program fixes the seeded findings with the cleaner's own
// fix over the real registry, file system and shell links, and ends itself
// (TerminateProcess) just before or just after the n-th change it makes on
// disk, or halfway through writing a file: a first run without a kill lists
// the changes, and the kills walk every moment of the restore folder's
// journal (KillMoments). The cleaner itself is killed a few times too, as its
// journal reaches an entry or a time after the click. After each kill the
// registry file is imported with "regedit /s", at once (KillSoakImport) or
// once the cleaner's next start has settled the folder (KillSoakSettleEarly
// and KillSoakSettleLate, the fix's two halves, in a state of the same kill
// made anew); each seeded
// key and value then has the bytes and type it had before the fix, the broken
// shortcut is in place or copied byte for byte, and a fix after that removes
// each finding once.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "autoclean/cleaner_services.h"
#include "autoclean/file_reference.h"
#include "autoclean/findings.h"
#include "autoclean/fix_command.h"
#include "autoclean/main_window.h"
#include "platform/proxy_file_system.h"
#include "platform/services.h"
#include "platform/win32/file_system_win.h"
#include "platform/win32/native_view_file_system_win.h"
#include "platform/win32/registry_win.h"
#include "platform/win32/shell_links_win.h"
#include "platform/win32/system_win.h"
#include "platform/win32/wide_text_win.h"
#include "platform/win32/wow64_view_file_system_win.h"
#include "tests/windows/cleaner_windows_win.h"
#include "tests/windows/fix_effects_win.h"
#include "tests/windows/harness_win.h"
#include "tests/windows/registry_seeds_win.h"
#include "tests/windows/scan_run_win.h"
#include "tests/windows/seed_win.h"
#include "tests/windows/wide_files_win.h"

namespace wintest {
namespace {

using platform::Wide;

// Tells a child run where to end itself: "<change> before", "<change> after"
// or "<change> torn" (a file written halfway).
constexpr char kKillAtVariable[] = "VELTRANA_SOAK_KILL_AT";
constexpr char kChildTest[] = "KillSoakImport.DISABLED_FixUntilKilled";
constexpr UINT kKilledCode = 77;

constexpr char kWork[] = "C:\\veltrana-soak\\";
constexpr char kShortcutName[] = "Сломан ярлык.lnk";
constexpr char kShortcutTarget[] = "C:\\VeltranaSoakGone\\tool.exe";
constexpr wchar_t kSoakKey[] = L"SOFTWARE\\VeltranaTest\\Soak";

// Findings beside the shared seeds, in their tree: string data that goes on
// after its first NUL, under a plain and a Cyrillic name.
struct ExtraValue {
  const wchar_t* name;
  std::wstring data;
};

std::vector<ExtraValue> ExtraValues() {
  return {
      {L"Tail", std::wstring(L"C:\\VeltranaGone\\tail.exe\0more text\0", 35)},
      {L"\u0425\u0432\u043e\u0441\u0442",
       std::wstring(L"C:\\VeltranaGone\\\u0445\u0432\u043e\u0441\u0442.exe\0\0", 27)},
  };
}

std::string DesktopShortcut() {
  return ReadShellFolders().desktop + kShortcutName;
}

// The seeds as the scans would list them: the broken shortcut first, then
// each registry finding.
autoclean::Findings SoakFindings() {
  autoclean::Findings findings;
  findings.shortcuts.files = {DesktopShortcut()};
  findings.shortcuts.broken = {{DesktopShortcut(), kShortcutTarget}};
  for (const RegistrySeed& planted : kRegistrySeeds) {
    if (!planted.finding) continue;
    if (planted.root == HKEY_CLASSES_ROOT) {
      findings.registry.push_back(autoclean::RegistryFinding::EmptyExtension(planted.key));
    } else {
      const platform::RootKey root =
          planted.root == HKEY_CURRENT_USER ? platform::RootKey::CurrentUser : platform::RootKey::LocalMachine;
      findings.registry.push_back(autoclean::RegistryFinding::FileReference(root, std::string("\\") + planted.key,
                                                                            planted.value, planted.data));
    }
  }
  for (const ExtraValue& extra : ExtraValues()) {
    const std::wstring text = extra.data.substr(0, extra.data.find(L'\0'));
    findings.registry.push_back(
        autoclean::RegistryFinding::FileReference(platform::RootKey::CurrentUser, "\\" + platform::ShownText(kSoakKey),
                                                  platform::ShownText(extra.name), platform::ShownText(text)));
  }
  return findings;
}

// How a run ends itself at one change.
enum class KillMoment { Before, After, Torn };

struct KillPoint {
  std::size_t change = 0;
  KillMoment moment = KillMoment::Before;
};

std::string KillPointText(const KillPoint& point) {
  static const char* const kWords[] = {"before", "after", "torn"};
  return std::to_string(point.change) + " " + kWords[static_cast<int>(point.moment)];
}

std::optional<KillPoint> ParseKillPoint(const std::string& text) {
  const std::size_t space = text.find(' ');
  if (space == std::string::npos || space == 0) return std::nullopt;
  KillPoint point;
  point.change = std::stoul(text.substr(0, space));
  const std::string word = text.substr(space + 1);
  if (word == "before") {
    point.moment = KillMoment::Before;
  } else if (word == "after") {
    point.moment = KillMoment::After;
  } else if (word == "torn") {
    point.moment = KillMoment::Torn;
  } else {
    return std::nullopt;
  }
  return point;
}

// The fix's file system: lists every change the fix makes on disk, and ends
// the process at the one it was told to, as a kill or a power cut would.
class KillingFileSystem : public platform::ProxyFileSystem {
 public:
  KillingFileSystem(platform::FileSystem& inner, std::optional<KillPoint> kill) : ProxyFileSystem(inner), kill_(kill) {}

  bool DeleteFile(const std::string& path) override {
    return Change("delete " + path, [&] { return Inner().DeleteFile(path); });
  }
  bool SetAttributes(const std::string& path, std::uint32_t attributes) override {
    return Change("attributes " + path, [&] { return Inner().SetAttributes(path, attributes); });
  }
  bool CreateFolder(const std::string& path) override {
    return Change("make " + path, [&] { return Inner().CreateFolder(path); });
  }
  bool RemoveFolder(const std::string& path) override {
    return Change("remove " + path, [&] { return Inner().RemoveFolder(path); });
  }
  bool WriteNewFile(const std::string& path, const std::string& bytes) override {
    if (Due(KillMoment::Torn)) {
      Inner().WriteNewFile(path, bytes.substr(0, bytes.size() / 2));
      End();
    }
    return Change("write " + path, [&] { return Inner().WriteNewFile(path, bytes); });
  }
  bool CopyToNewFile(const std::string& from, const std::string& to) override {
    return Change("copy " + to, [&] { return Inner().CopyToNewFile(from, to); });
  }
  bool MoveOver(const std::string& from, const std::string& to) override {
    return Change("move " + from, [&] { return Inner().MoveOver(from, to); });
  }

  const std::vector<std::string>& Changes() const { return changes_; }

 private:
  bool Due(KillMoment moment) const { return kill_ && kill_->change == changes_.size() && kill_->moment == moment; }
  template <class Call>
  bool Change(const std::string& what, const Call& call) {
    if (Due(KillMoment::Before)) End();
    const bool after = Due(KillMoment::After);
    changes_.push_back(what);
    const bool done = call();
    if (after) End();
    return done;
  }
  static void End() {
    std::fflush(stdout);
    ::TerminateProcess(::GetCurrentProcess(), kKilledCode);
  }

  std::optional<KillPoint> kill_;
  std::vector<std::string> changes_;
};

class QuietDialogs : public platform::Dialogs {
 public:
  void ShowError(const std::string&, const std::string&) override {}
  void ShowInformation(const std::string&) override {}
  void ShowWarning(const std::string&) override {}
  void ShowAlert(const std::string&) override {}
};

class WindowlessApplication : public platform::Application {
 public:
  void ProcessMessages() override {}
  void Terminate() override {}
  bool Terminated() const override { return false; }
  std::string Title() const override { return "kill soak"; }
  void SetTitle(const std::string&) override {}
};

// The system as the program has it, but for the pause the fix makes between
// registry findings so that a window can paint: no window waits here, and the
// soak's time goes to its kills.
class UnpausedSystem : public platform::Win32System {
 public:
  void Sleep(unsigned) override {}
};

// What one fix came to: the changes it made on disk, and each finding's result.
struct FixRun {
  std::vector<std::string> changes;
  autoclean::FixOutcome outcome;
};

// The cleaner's fix of `findings` as the program wires it (the Win32 file
// system, registry and shell links, a path missing in its own view looked for
// in the other one), its file system going through a KillingFileSystem. The
// one place this suite calls the cleaner's own code.
FixRun RunFix(const autoclean::Findings& findings, std::optional<KillPoint> kill) {
  platform::Win32FileSystem files;
  KillingFileSystem killing(files, kill);
  platform::NativeViewFileSystem nativeFiles(killing);
  platform::Wow64ViewFileSystem wow64Files(killing);
  platform::FileSystem* otherView = nullptr;
  if (nativeFiles.Redirects()) {
    otherView = &nativeFiles;
  } else if (wow64Files.Redirects()) {
    otherView = &wow64Files;
  }
  UnpausedSystem system;
  platform::Win32Registry registry;
  platform::Win32ShellLinks links;
  QuietDialogs dialogs;
  WindowlessApplication application;
  const autoclean::CleanerServices cleaner{
      {killing, system, dialogs, application}, registry, links, autoclean::FileViews(killing, otherView)};
  FixRun run;
  run.outcome = autoclean::FixFindings(findings, cleaner, [](int) {});
  run.changes = killing.Changes();
  return run;
}

// Empty when the fix removed every finding, each once; else what it did not.
std::string RemovedEachOnce(const autoclean::Findings& findings, const autoclean::FixOutcome& outcome) {
  std::string problem;
  const auto check = [&](const std::vector<autoclean::FixEntry>& entries, std::size_t count, const char* kind) {
    if (entries.size() != count) problem += std::string(kind) + ": " + std::to_string(entries.size()) + " results; ";
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (entries[i].result != autoclean::FixResult::Removed)
        problem += std::string(kind) + " " + std::to_string(i) + " not removed (" + entries[i].why + "); ";
    }
  };
  check(outcome.shortcuts, findings.shortcuts.broken.size(), "shortcut");
  check(outcome.registry, findings.registry.size(), "registry finding");
  if (outcome.restoreFolderFailed) problem += "no restore folder; ";
  return problem;
}

bool WriteBytes(const std::string& path, const std::string& bytes) {
  const HANDLE file =
      ::CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok =
      ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) && written == bytes.size();
  ::CloseHandle(file);
  return ok;
}

bool Exists(const std::string& path) {
  return ::GetFileAttributesW(Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The file's bytes, read while letting the fix move another file over it: a
// reader that does not share deletion makes that move fail, and the fix then
// leaves the entry it was about to delete.
std::string ReadSharingDeletion(const std::string& path) {
  const HANDLE file =
      ::CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::string();
  std::string bytes;
  char chunk[4096];
  DWORD read = 0;
  while (::ReadFile(file, chunk, sizeof chunk, &read, nullptr) && read > 0) bytes.append(chunk, read);
  ::CloseHandle(file);
  return bytes;
}

// Lays the seeds out anew: whatever an earlier round left is removed first,
// and the cleaner's restore folders with it.
std::string Plant() {
  const std::string problem = RemoveSeededRegistry();
  if (!problem.empty()) return problem;
  if (!MakeFolders(BackupFolder()) || !EmptyFolder(BackupFolder())) return "cannot empty " + BackupFolder();
  if (!MakeFolders(kWork)) return std::string("cannot make ") + kWork;
  const std::string seeded = SeedRegistry();
  if (!seeded.empty()) return seeded;
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kSoakKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return "cannot make the soak's key";
  bool set = true;
  for (const ExtraValue& extra : ExtraValues()) {
    set = set && RegSetValueExW(key, extra.name, 0, REG_SZ, reinterpret_cast<const BYTE*>(extra.data.data()),
                                static_cast<DWORD>(extra.data.size() * sizeof(wchar_t))) == ERROR_SUCCESS;
  }
  RegCloseKey(key);
  if (!set) return "cannot set the soak's values";
  const std::string link = DesktopShortcut();
  ::DeleteFileW(Wide(link).c_str());
  if (!WriteFileOfSize(kShortcutTarget, 10)) return std::string("cannot write ") + kShortcutTarget;
  {
    ComApartment com;
    if (!com.Initialised() || !WriteShortcut(link, kShortcutTarget)) return "cannot write " + link;
  }
  const std::string folder = std::string(kShortcutTarget).substr(0, std::string(kShortcutTarget).rfind('\\') + 1);
  if (!EmptyFolder(folder) || !::RemoveDirectoryW(Wide(folder).c_str())) return "cannot remove " + folder;
  return std::string();
}

// The one restore folder below the backup folder, ending in "\"; empty when there is none.
std::string TheRestoreFolder() {
  std::string problem;
  return NewestRestoreFolder(problem);
}

// The name of the copy of the shortcut `link` that the restore folder's
// "shortcuts.txt" names; nothing when it names none.
std::optional<std::string> CopyNameOf(const std::string& folder, const std::string& link) {
  if (folder.empty()) return std::nullopt;
  const std::string list = ReadWhole(folder + "shortcuts.txt");
  for (std::size_t start = 0, end; (end = list.find("\r\n", start)) != std::string::npos; start = end + 2) {
    const std::string line = list.substr(start, end - start);
    const std::size_t tab = line.find('\t');
    if (tab != std::string::npos && line.substr(tab + 1) == link) return line.substr(0, tab);
  }
  return std::nullopt;
}

// The restore folder's state as its journal and files show it: the journal's
// lines, the files written beside their names and not yet moved, and whether
// the copy is there.
std::string JournalState(const std::string& folder) {
  if (folder.empty()) return "no folder";
  std::string state;
  if (Exists(folder + "fix-journal.txt")) {
    std::string journal = ReadWhole(folder + "fix-journal.txt");
    for (std::size_t at = 0; (at = journal.find("\r\n", at)) != std::string::npos;) journal.replace(at, 2, " ");
    state = journal.empty() ? "journal empty" : "journal " + journal.substr(0, journal.size() - 1);
  } else {
    state = "no journal";
  }
  state += Exists(folder + "fix-copy.txt") ? ", copy" : ", no copy";
  for (const char* name : {"fix-journal.txt.new", "registry.reg.new", "shortcuts.txt.new"}) {
    if (Exists(folder + name)) state += std::string(", ") + name;
  }
  return state;
}

// Everything of a restore folder a failing round shows in the log: its files,
// the journal, the copy's first lines, the restore files.
std::string FolderReport(const std::string& folder) {
  if (folder.empty()) return "  (no restore folder)\n";
  std::string report;
  std::set<std::string> listing;
  WideListing(Wide(folder), listing);
  for (const std::string& line : listing) report += "  " + Readable(FromUtf8(line)) + "\n";
  for (const char* name : {"fix-journal.txt", "fix-copy.txt", "shortcuts.txt", "registry.reg", "registry.reg.new"}) {
    if (!Exists(folder + name)) continue;
    const std::string bytes = ReadWhole(folder + name);
    report += std::string("  ---- ") + name + ":\n" + RegistryFileTextOf(bytes).substr(0, 4000) + "\n";
  }
  return report;
}

// The moments worth a kill among the changes of a whole fix: the restore
// folder written (before its copy, halfway through it, before the journal),
// and for every entry the journal written halfway and before its move, the
// restore file before and after its move (the entry about to be deleted:
// after Begin), the deletion's next change (after End), the fix's finish (the
// copy removed, then the journal), and the record written after it.
std::vector<KillPoint> KillMoments(const std::vector<std::string>& changes) {
  const auto endsWith = [](const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
  };
  std::vector<KillPoint> points;
  bool deleting = false;  // the folder is written and the deletions have begun
  for (std::size_t i = 0; i < changes.size(); ++i) {
    const std::string& change = changes[i];
    const bool write = change.rfind("write ", 0) == 0, move = change.rfind("move ", 0) == 0;
    if (write && endsWith(change, "fix-copy.txt")) {
      points.push_back({i, KillMoment::Before});
      points.push_back({i, KillMoment::Torn});
    } else if (write && endsWith(change, "\\fix-journal.txt")) {
      points.push_back({i, KillMoment::Before});
      points.push_back({i, KillMoment::After});
      deleting = true;
    } else if (write && endsWith(change, "fix-journal.txt.new")) {
      points.push_back({i, KillMoment::Before});
      points.push_back({i, KillMoment::Torn});
    } else if (move && (endsWith(change, "registry.reg.new") || endsWith(change, "shortcuts.txt.new"))) {
      points.push_back({i, KillMoment::Before});
      points.push_back({i, KillMoment::After});
    } else if (move && endsWith(change, "fix-journal.txt.new")) {
      points.push_back({i, KillMoment::Before});
    } else if (deleting && change.rfind("delete ", 0) == 0 && endsWith(change, "fix-copy.txt")) {
      points.push_back({i, KillMoment::Before});
      points.push_back({i, KillMoment::After});
    } else if (write && endsWith(change, "report.txt.new")) {
      points.push_back({i, KillMoment::Before});
    }
  }
  return points;
}

// What the user does after a kill before importing the restore file.
enum class AfterKill {
  ImportAtOnce,
  StartTheCleaner,  // started and closed again, which settles the folder
};

// The soak's tally.
struct Figures {
  int kills = 0;
  int imports = 0;
  int exact = 0;
  std::map<std::string, int> states;
};

class KillSoak : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!EnvironmentValue(kKillAtVariable).empty()) return;
    if (!InSandbox()) GTEST_SKIP() << "runs the fix command: only in a throw-away prefix";
  }

  // The seeds laid out anew, and the shortcut's bytes, which each new one has its own of.
  void Replant() {
    ASSERT_EQ(Plant(), "");
    shortcut_ = ReadWhole(DesktopShortcut());
    ASSERT_FALSE(shortcut_.empty());
  }

  // The seeds planted and listed, and one whole fix's changes and listing.
  void Prepare() {
    ASSERT_NO_FATAL_FAILURE(Replant());
    before_ = ExactSeededRegistryListing();
    ComApartment com;
    const FixRun whole = RunFix(SoakFindings(), std::nullopt);
    ASSERT_EQ(RemovedEachOnce(SoakFindings(), whole.outcome), "");
    changes_ = whole.changes;
    after_ = ExactSeededRegistryListing();
    std::size_t gone = 0;
    for (const std::string& line : before_) gone += after_.count(line) ? 0 : 1;
    ASSERT_EQ(gone, SoakFindings().registry.size()) << ListingDifference(before_, after_);
    ASSERT_EQ(ListingDifference(after_, before_).find("missing"), std::string::npos) << "the fix changed what it keeps";
    std::printf("[ soak     ] a whole fix makes %u changes on disk\n", static_cast<unsigned>(changes_.size()));
  }

  // One child run killed at `point`; empty when it ended there, else how it ended.
  static std::string KillChild(const KillPoint& point) {
    ::SetEnvironmentVariableW(Wide(kKillAtVariable).c_str(), Wide(KillPointText(point)).c_str());
    // Each run's output in a file of its own, which no ending run still holds.
    const std::string output = std::string(kWork) + "child " + KillPointText(point) + ".txt";
    long code = -1;
    // Under load Wine now and then fails to start a process at the first go.
    for (int attempt = 0; attempt < 3 && code == -1; ++attempt) {
      code = RunAndWait(
          "\"" + ExeFolder() + "windows_tests.exe\" --gtest_also_run_disabled_tests --gtest_filter=" + kChildTest,
          output);
    }
    ::SetEnvironmentVariableW(Wide(kKillAtVariable).c_str(), nullptr);
    // What Wine's heap checks said of the child goes to the log the test script reads them in.
    const std::string said = ReadWhole(output);
    for (std::size_t start = 0, end; start < said.size(); start = end + 1) {
      end = std::min(said.find('\n', start), said.size());
      const std::string line = said.substr(start, end - start);
      if (line.find(":heap:") != std::string::npos) std::printf("%s\n", line.c_str());
    }
    if (code == static_cast<long>(kKilledCode)) return std::string();
    return "the child ended with " + std::to_string(code) + ":\n" + said;
  }

  // After a kill (its restore folder as it was left): what the user does,
  // then the import, the comparison with the seeds and the fix after that.
  // Empty when all of it holds, else what did not, with the folder as the
  // kill left it.
  std::string CheckAfterKill(AfterKill then, const std::string& killed, Figures& figures) {
    std::string folder = TheRestoreFolder();
    const std::string state = JournalState(folder);
    const std::string report = FolderReport(folder);
    ++figures.kills;
    ++figures.states[state];
    std::string problem;
    if (then == AfterKill::StartTheCleaner) {
      Cleaner cleaner = StartCleaner({});
      if (!cleaner.main) return "the cleaner's window did not appear";
      if (!ClickButton(FindChild(cleaner.main, autoclean::MainWindow::kButton1)) || !cleaner.program.WaitForExit(20000))
        return "\"Выход\" did not end the cleaner";
      folder = TheRestoreFolder();
      if (!folder.empty() && (Exists(folder + "fix-journal.txt") || Exists(folder + "fix-copy.txt")))
        problem += "the start left the folder unsettled: " + JournalState(folder) + "\n";
    }
    const std::string link = DesktopShortcut();
    if (!Exists(link)) {
      // The user puts the shortcut back from its copy.
      const std::optional<std::string> copy = CopyNameOf(folder, link);
      if (!copy) {
        problem += "the shortcut is gone and shortcuts.txt does not name it\n";
      } else if (ReadWhole(folder + "shortcuts\\" + *copy) != shortcut_) {
        problem += "the shortcut's copy is not its bytes\n";
      } else if (!WriteBytes(link, shortcut_)) {
        problem += "cannot put the shortcut back\n";
      }
    } else if (ReadWhole(link) != shortcut_) {
      problem += "the shortcut changed\n";
    }
    if (!folder.empty() && Exists(folder + "registry.reg")) {
      ++figures.imports;
      if (!ImportWithRegedit(folder + "registry.reg")) problem += "regedit /s failed\n";
    }
    const std::string difference = ListingDifference(before_, ExactSeededRegistryListing());
    if (difference.empty()) {
      ++figures.exact;
    } else {
      problem += "after the import:\n" + difference;
    }
    if (problem.empty()) {
      ComApartment com;
      ::SetEnvironmentVariableW(Wide(kKillAtVariable).c_str(), nullptr);
      if (!EmptyFolder(BackupFolder())) return "cannot empty " + BackupFolder();
      const FixRun again = RunFix(SoakFindings(), std::nullopt);
      problem += RemovedEachOnce(SoakFindings(), again.outcome);
      const std::string left = ListingDifference(after_, ExactSeededRegistryListing());
      if (!left.empty()) problem += "after the next fix:\n" + left;
    }
    if (problem.empty()) return std::string();
    return killed + " (" + state + "): " + problem + "the restore folder as the kill left it:\n" + report;
  }

  // Kills the child at each of `points`, each twice when `then` starts the
  // cleaner: the kill's state made anew before each way on.
  void SoakChildKills(const std::vector<KillPoint>& points, AfterKill then, Figures& figures) {
    for (const KillPoint& point : points) {
      ASSERT_NO_FATAL_FAILURE(Replant());
      const std::string killed = "killed " + KillPointText(point) + " (" + changes_.at(point.change) + ")";
      const std::string ended = KillChild(point);
      ASSERT_EQ(ended, "") << killed;
      const std::string problem = CheckAfterKill(then, killed, figures);
      if (!problem.empty()) ADD_FAILURE() << problem;
    }
  }

  // The cleaner started, its scan over, the fix clicked and the program killed
  // once its journal names `entries` entries, one of them under way (or, for
  // none, `delayMs` after the click).
  void KillTheCleaner(std::size_t entries, unsigned delayMs, AfterKill then, Figures& figures) {
    ASSERT_NO_FATAL_FAILURE(Replant());
    Cleaner cleaner = StartCleaner({});
    ASSERT_TRUE(cleaner.main) << "the cleaner's window did not appear";
    ASSERT_TRUE(WaitForScanEnd(cleaner.main)) << "the scan did not end";
    ASSERT_TRUE(PostMessageW(FindChild(cleaner.main, autoclean::MainWindow::kButton2), BM_CLICK, 0, 0));
    const std::uint64_t clicked = NowMs();
    const auto journalReached = [&] {
      const std::string folder = TheRestoreFolder();
      if (folder.empty()) return false;
      const std::string journal = ReadSharingDeletion(folder + "fix-journal.txt");
      std::size_t lines = 0;
      for (std::size_t at = 0; (at = journal.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
      return lines >= entries && journal.find('+') != std::string::npos;
    };
    const bool reached = entries == 0 ? WaitUntil([&] { return NowMs() - clicked >= delayMs; }, delayMs + 1000, 1)
                                      : WaitUntil(journalReached, 60000, 1);
    ASSERT_TRUE(reached) << "the journal never named " << entries << " entries";
    cleaner.program.Terminate();
    // What the import puts back must not be deleted after it by a program still ending.
    ASSERT_TRUE(cleaner.program.WaitForExit(60000)) << "the killed cleaner did not end";
    const std::string killed = entries == 0
                                   ? "the cleaner killed " + std::to_string(delayMs) + " ms after the click"
                                   : "the cleaner killed at its journal's " + std::to_string(entries) + ". entry";
    const std::string problem = CheckAfterKill(then, killed, figures);
    if (!problem.empty()) ADD_FAILURE() << problem;
  }

  static void Print(const Figures& figures) {
    std::printf(
        "[ soak     ] kills tried: %d, journal states reached: %u, imports exact: %d of %d rounds (%d imports)\n",
        figures.kills, static_cast<unsigned>(figures.states.size()), figures.exact, figures.kills, figures.imports);
    for (const auto& state : figures.states)
      std::printf("[ soak     ]   %2d x %s\n", state.second, state.first.c_str());
  }

  std::set<std::string> before_, after_;
  std::string shortcut_;
  std::vector<std::string> changes_;
};

// The kill moments of the fix's first half or its second, or all of them.
enum class Half { First, Second, Both };

std::vector<KillPoint> PointsOf(const std::vector<KillPoint>& points, Half half) {
  const std::size_t middle = points.size() / 2;
  if (half == Half::First) return std::vector<KillPoint>(points.begin(), points.begin() + middle);
  if (half == Half::Second) return std::vector<KillPoint>(points.begin() + middle, points.end());
  return points;
}

class KillSoakImport : public KillSoak {};
// The settling soaks, each over one half of the fix's moments (one suite
// would run too long) and two kills of the real cleaner.
class KillSoakSettle : public KillSoak {
 protected:
  void SettleEveryKillOf(Half half) {
    ASSERT_NO_FATAL_FAILURE(Prepare());
    const std::vector<KillPoint> points = PointsOf(KillMoments(changes_), half);
    ASSERT_GE(points.size(), 10u);
    Figures figures;
    SoakChildKills(points, AfterKill::StartTheCleaner, figures);
    Print(figures);
  }

  // Kills the cleaner once when its journal names `entries`, once `delayMs` after the click.
  void SettleKillsOfTheCleaner(std::size_t entries, unsigned delayMs) {
    ASSERT_NO_FATAL_FAILURE(Prepare());
    Figures figures;
    ASSERT_NO_FATAL_FAILURE(KillTheCleaner(entries, 0, AfterKill::StartTheCleaner, figures));
    ASSERT_NO_FATAL_FAILURE(KillTheCleaner(0, delayMs, AfterKill::StartTheCleaner, figures));
    Print(figures);
  }
};
class KillSoakSettleEarly : public KillSoakSettle {};
class KillSoakSettleLate : public KillSoakSettle {};

// The child run: the fix, ended by itself where the parent said.
TEST_F(KillSoakImport, DISABLED_FixUntilKilled) {
  const std::optional<KillPoint> point = ParseKillPoint(EnvironmentValue(kKillAtVariable));
  ASSERT_TRUE(point) << "no kill point in " << kKillAtVariable;
  ComApartment com;
  const FixRun run = RunFix(SoakFindings(), point);
  FAIL() << "the fix ended after " << run.changes.size() << " changes without its kill";
}

TEST_F(KillSoakImport, EveryKillOfTheFixImportsExactly) {
  ASSERT_NO_FATAL_FAILURE(Prepare());
  const std::vector<KillPoint> points = KillMoments(changes_);
  ASSERT_GE(points.size(), 20u);
  Figures figures;
  SoakChildKills(points, AfterKill::ImportAtOnce, figures);
  Print(figures);
}

TEST_F(KillSoakImport, KillsOfTheCleanerImportExactly) {
  ASSERT_NO_FATAL_FAILURE(Prepare());
  Figures figures;
  for (std::size_t entries : {1u, 3u, 6u})
    ASSERT_NO_FATAL_FAILURE(KillTheCleaner(entries, 0, AfterKill::ImportAtOnce, figures));
  ASSERT_NO_FATAL_FAILURE(KillTheCleaner(0, 400, AfterKill::ImportAtOnce, figures));
  Print(figures);
}

TEST_F(KillSoakSettleEarly, EveryKillOfTheFixSettlesAndImportsExactly) {
  SettleEveryKillOf(Half::First);
}

TEST_F(KillSoakSettleEarly, KillsOfTheCleanerSettleAndImportExactly) {
  SettleKillsOfTheCleaner(2, 250);
}

TEST_F(KillSoakSettleLate, EveryKillOfTheFixSettlesAndImportsExactly) {
  SettleEveryKillOf(Half::Second);
}

TEST_F(KillSoakSettleLate, KillsOfTheCleanerSettleAndImportExactly) {
  SettleKillsOfTheCleaner(7, 900);
}

}  // namespace
}  // namespace wintest
