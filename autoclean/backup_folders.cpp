#include "autoclean/backup_folders.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include "autoclean/file_lines.h"
#include "autoclean/file_operations.h"
#include "autoclean/path_parts.h"
#include "autoclean/registry_file.h"
#include "autoclean/registry_location.h"
#include "autoclean/restore_folder.h"

namespace autoclean {

const char kUnsettledRecord[] = "unsettled.txt";

namespace {

const char kWhyUnreadable[] =
    "исправление прервано, а его журнал (fix-journal.txt) или копия (fix-copy.txt) не читается: папка оставлена как "
    "есть";

// The shape of RestoreFolderName's names: a digit for each "0".
const char kNameShape[] = "0000-00-00 00-00-00";
constexpr std::size_t kNameLength = sizeof kNameShape - 1;

// "YYYY-MM-DD HH-MM-SS", optionally followed by " (N)".
bool IsRestoreFolderName(const std::string& name) {
  if (name.size() < kNameLength) return false;
  for (std::size_t i = 0; i < kNameLength; ++i) {
    if (kNameShape[i] == '0' ? !IsDigits(name, i, 1) : name[i] != kNameShape[i]) return false;
  }
  if (name.size() == kNameLength) return true;
  return name.size() > kNameLength + 3 && name.compare(kNameLength, 2, " (") == 0 && name.back() == ')' &&
         IsDigits(name, kNameLength + 2, name.size() - kNameLength - 3);
}

// Whether the restore folder named `a` is older than the one named `b`.
bool NamedOlder(const std::string& a, const std::string& b) {
  const int time = a.compare(0, kNameLength, b, 0, kNameLength);
  if (time != 0) return time < 0;
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

// The restore folders' names below `backup`, oldest first: the names sort as
// their times do, and " (N)" sorts after the plain name of its second.
std::vector<std::string> RestoreFolderNames(platform::FileSystem& files, const std::string& backup) {
  std::vector<std::string> names;
  if (backup.empty()) return names;
  files.ForEachEntry(backup + "*.*", [&](const platform::DirectoryEntry& entry) {
    if (entry.IsDirectory() && !entry.IsReparsePoint() && entry.exact && IsRestoreFolderName(entry.name))
      names.push_back(entry.name);
  });
  std::sort(names.begin(), names.end(), NamedOlder);
  return names;
}

// Adds `line` to the record `path` as a line of its own unless it holds that
// line already. A record that is not the program's own text, or cannot be
// read, stays as it is.
void AddToRecordOnce(platform::FileSystem& files, const std::string& path, const std::string& line) {
  std::string text;
  if (files.FindFile(path) != platform::Presence::Missing) {
    const std::optional<std::string> bytes = files.ReadWholeFile(path);
    const std::optional<std::string> read = bytes ? TextOfUnicodeFile(*bytes) : std::nullopt;
    const std::optional<std::vector<std::string>> lines = read ? Lines(*read) : std::nullopt;
    if (!lines || std::find(lines->begin(), lines->end(), line) != lines->end()) return;
    text = *read;
  }
  ReplaceFile(files, path, UnicodeFileText(text + line + kLineEnd));
}

// Whether what the entry under way would put back is gone now.
bool Gone(platform::FileSystem& files, platform::Registry& registry, const RestoreFolder::Copy& copy) {
  if (const ShortcutCopy* shortcut = std::get_if<ShortcutCopy>(&copy))
    return files.FindFile(shortcut->path) == platform::Presence::Missing;
  return RegistryEntryGone(registry, std::get<RegistryCopy>(copy));
}

}  // namespace

std::string RestoreFolderName(const platform::LocalTime& time) {
  char name[64];
  std::snprintf(name, sizeof name, "%04d-%02d-%02d %02d-%02d-%02d", time.year, time.month, time.day, time.hour,
                time.minute, time.second);
  return name;
}

std::string BackupFolderPath(platform::FileSystem& files) {
  std::string appData = files.ExpandEnvironmentStrings("%APPDATA%");
  const auto nul = appData.find('\0');
  if (nul != std::string::npos) appData.resize(nul);
  while (!appData.empty() && appData.back() == '\\') appData.pop_back();
  appData += '\\';
  if (!IsFolderOfItsOwn(appData)) return std::string();
  return appData + "Veltrana\\autoclean\\Backup\\";
}

std::string MakeRestoreFolder(platform::FileSystem& files, const std::string& backup, const platform::LocalTime& now) {
  if (backup.empty() || !MakeFolders(files, backup)) return std::string();
  const std::string name = RestoreFolderName(now);
  // A fix in the same second as the last one gets a folder of its own.
  for (int n = 1;; ++n) {
    const std::string candidate = backup + name + (n == 1 ? "" : " (" + std::to_string(n) + ")");
    if (files.CreateFolder(candidate)) return candidate + "\\";
    // Only a name taken, by a folder or a file, is passed over.
    if (n == 99 || !files.Attributes(candidate)) return std::string();
  }
}

void SettleRestoreFolders(platform::FileSystem& files, platform::Registry& registry, const std::string& backup) {
  for (const std::string& name : RestoreFolderNames(files, backup)) {
    const std::string folder = backup + name + "\\";
    const platform::Presence journal = files.FindFile(folder + kFixJournal);
    const platform::Presence copy = files.FindFile(folder + kFixCopy);
    if (journal == platform::Presence::Missing && copy == platform::Presence::Present) {
      // Killed while it was written, before anything was deleted.
      RemoveTree(files, folder);
      continue;
    }
    if (journal != platform::Presence::Present) continue;
    if (copy == platform::Presence::Missing) {
      // Killed while it was finished: only the journal was left to remove.
      files.DeleteFile(folder + kFixJournal);
      continue;
    }
    std::optional<RestoreFolder> loaded = RestoreFolder::Load(files, folder);
    if (!loaded) {
      // Which entry was under way is not known, so nothing in it may change; the user is told once.
      AddToRecordOnce(files, backup + kUnsettledRecord, name + "\t" + kWhyUnreadable);
      continue;
    }
    if (const std::optional<std::size_t> id = loaded->UnderWay())
      loaded->End(files, *id, Gone(files, registry, loaded->CopyOf(*id)));
    loaded->Finish(files);
  }
}

std::string NewestRestoreFolder(platform::FileSystem& files, const std::string& backup) {
  const std::vector<std::string> names = RestoreFolderNames(files, backup);
  return names.empty() ? std::string() : backup + names.back() + "\\";
}

void RemoveOldRestoreFolders(platform::FileSystem& files,
                             const std::string& backup,
                             const std::string& current,
                             std::size_t keep) {
  const std::vector<std::string> names = RestoreFolderNames(files, backup);
  for (std::size_t i = 0; i + keep < names.size(); ++i) {
    // A clock set back names the new folder before older ones: it and what
    // sorts after it stay, however many there are.
    if (!current.empty() && !NamedOlder(names[i], current)) break;
    RemoveTree(files, backup + names[i] + "\\");
  }
}

}  // namespace autoclean
