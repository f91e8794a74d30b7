/*
 * Puts back what a fix removed, from the files of one restore folder. RestoreFromFolder settles
 * the restore folders, picks one, and reads and parses its lists completely before the first entry
 * is put back, so a damaged list stops the restore early. Each registry copy and then each
 * shortcut goes through its own PutBack, which leaves differing data in place. One failed entry
 * does not stop the others; the failures are gathered and written to a record in the same folder.
 */
#include "autoclean/restore_command.h"

#include <vector>

#include "autoclean/backup_folders.h"
#include "autoclean/file_operations.h"
#include "autoclean/registry_file.h"
#include "autoclean/registry_location.h"
#include "autoclean/restore_folder.h"
#include "autoclean/temp_scan.h"
#include "platform/text.h"

namespace autoclean {

// Lies in the restore folder and lists the entries the latest restore could not put back; a
// complete restore deletes it.
const char kRestoreRecord[] = "restore.txt";

namespace {

// What became of one entry.
enum class Put {
  Back,        // its place holds exactly what was removed
  Taken,       // its place holds other data, which stays
  NotWritten,  // it cannot be written there
};

// The root and the absolute key path of a registry file's key name.
struct Place {
  platform::RootKey root;
  std::string path;
};

std::optional<Place> PlaceOf(const std::string& key) {
  const struct {
    const char* name;
    platform::RootKey root;
  } kRoots[] = {{"HKEY_LOCAL_MACHINE\\", platform::RootKey::LocalMachine},
                {"HKEY_CURRENT_USER\\", platform::RootKey::CurrentUser}};
  for (const auto& root : kRoots) {
    const std::string prefix = root.name;
    // The prefix's own backslash is kept, making the path absolute: "HKEY_CURRENT_USER\Software\X"
    // becomes CurrentUser and "\Software\X".
    if (key.compare(0, prefix.size(), prefix) == 0) return Place{root.root, key.substr(prefix.size() - 1)};
  }
  return std::nullopt;
}

// Whether the current key of `key` is the one the registry file names: not a
// link opened as itself, and really living where the file says.
bool IsHome(platform::RegistryKey& key, const std::string& fileKey, const std::string& userHive) {
  if (key.IsLink()) return false;
  const std::optional<std::string> name = key.RealName();
  // With an empty userHive no user key gets a home here, so user entries end as NotWritten while
  // machine entries still work.
  const std::optional<std::string> home = name ? RegistryFileKey(*name, userHive) : std::nullopt;
  return home && platform::Cp1251Lower(*home) == platform::Cp1251Lower(fileKey);
}

Put PutBack(platform::Registry& registry, const RegistryCopy& copy, const std::string& userHive) {
  const std::optional<Place> place = PlaceOf(copy.key);
  if (!place) return Put::NotWritten;
  const auto key = registry.Make(place->root, platform::RegistryAccess::WriteBack);
  // The key is created only when the registry says it is absent; an open that fails for another
  // reason ends the attempt.
  if (!key->OpenKey(place->path) && !(key->LastOpenFoundNoKey() && key->CreateKey(place->path))) return Put::NotWritten;
  // Must come before the value is written: the same path can lead to another key through a link or
  // the 32-bit view.
  if (!IsHome(*key, copy.key, userHive)) return Put::NotWritten;
  // A key copy has no value to write, so a key open at its home, found or just created, is enough.
  if (copy.wholeKey) return Put::Back;
  const platform::ExactValue removed{copy.type, copy.data};
  if (key->WriteNewValue(copy.name, removed)) {
    // Reading back compares type and bytes. The deletion below relies on WriteNewValue succeeding
    // only for a value it made itself; otherwise it would destroy data that was there before.
    if (key->ReadExactValue(copy.name) == removed) return Put::Back;
    // What this call made is not what was removed: it goes again.
    key->DeleteValue(copy.name);
    return Put::NotWritten;
  }
  // An identical value already in place counts as back, so repeating a restore does not report it
  // as a conflict.
  if (key->ReadExactValue(copy.name) == removed) return Put::Back;
  // With no value there the write itself failed; with one there, it differs from the copy and
  // stays.
  return key->GetDataType(copy.name) == platform::ValueType::Missing ? Put::NotWritten : Put::Taken;
}

// The copy is written as read, so that what is compared is what is written.
Put PutBack(platform::FileSystem& files, const std::string& folder, const ShortcutCopy& shortcut) {
  const std::optional<std::string> bytes = IsPlainFolder(files, folder + "shortcuts")
                                               ? files.ReadWholeFile(folder + "shortcuts\\" + shortcut.copyName)
                                               : std::nullopt;
  if (!bytes) return Put::NotWritten;
  // The comparison comes first, so a shortcut already restored counts as back without a write.
  // bytes is set here, so a place that cannot be read never compares equal.
  if (files.ReadWholeFile(shortcut.path) == bytes || files.WriteNewFile(shortcut.path, *bytes)) return Put::Back;
  return files.Attributes(shortcut.path) ? Put::Taken : Put::NotWritten;
}

std::string RegistryEntryName(const RegistryCopy& copy) {
  if (copy.wholeKey) return "Раздел " + copy.key;
  if (copy.name.empty()) return "Значение по умолчанию раздела " + copy.key;
  return "Значение \"" + copy.name + "\" раздела " + copy.key;
}

// Every refusal returns through here, before any entry has been put back.
RestoreOutcome NoFolder(const std::string& line) {
  return RestoreOutcome{kRestoreNoFolder, line};
}

}  // namespace

RestoreOutcome RestoreFromFolder(platform::FileSystem& files,
                                 platform::Registry& registry,
                                 const std::optional<std::string>& folder) {
  const std::string backup = BackupFolderPath(files);
  SettleRestoreFolders(files, registry, backup);
  std::string from;
  if (folder) {
    from = *folder;
    // The file names below are appended directly to this path, so it must end in a separator;
    // "D:\copy" becomes "D:\copy\".
    if (!from.empty() && from.back() != '\\' && from.back() != '/') from += '\\';
  } else {
    from = NewestRestoreFolder(files, backup);
    if (from.empty()) return NoFolder("Папок восстановления нет" + (backup.empty() ? "." : " в " + backup));
  }
  if (from.empty() || !files.DirectoryExists(from)) return NoFolder("Нет папки " + from);
  // A fix whose journal is still there has not ended: what its files say is not yet all it removed.
  for (const char* unfinished : {kFixJournal, kFixCopy}) {
    // Any answer other than Missing refuses the folder, not just a journal that was found.
    if (files.FindFile(from + unfinished) != platform::Presence::Missing)
      return NoFolder("Исправление ещё не закончено или прервано: " + from);
  }
  // This file is required even when only shortcuts are to be restored; its absence marks the
  // folder as not a restore folder.
  const std::optional<std::string> registryFile = files.ReadWholeFile(from + "registry.reg");
  if (!registryFile) return NoFolder("Это не папка восстановления: " + from);
  const std::optional<std::vector<RegistryCopy>> copies = ParseRegistryFile(*registryFile);
  if (!copies) return NoFolder("Файл повреждён: " + from + "registry.reg");
  std::vector<ShortcutCopy> shortcuts;
  const platform::Presence list = files.FindFile(from + "shortcuts.txt");
  // A missing list simply means no shortcuts, but one that may exist has to be read and parsed, or
  // the whole restore is refused.
  if (list != platform::Presence::Missing) {
    const std::optional<std::string> text = files.ReadWholeFile(from + "shortcuts.txt");
    if (!text) return NoFolder("Файл не читается: " + from + "shortcuts.txt");
    std::optional<std::vector<ShortcutCopy>> parsed = ParseShortcutList(*text);
    if (!parsed) return NoFolder("Файл повреждён: " + from + "shortcuts.txt");
    shortcuts = std::move(*parsed);
  }

  std::vector<std::string> left;
  // Back adds no line, so an empty list at the end means that every entry is in place.
  const auto record = [&](Put put, const std::string& what, const char* taken) {
    if (put == Put::Taken) left.push_back(what + ": " + taken);
    if (put == Put::NotWritten) left.push_back(what + ": не удалось записать");
  };
  // Asked once for all copies, and not at all when there are none.
  const std::string userHive = copies->empty() ? std::string() : UserHive(registry);
  for (const RegistryCopy& copy : *copies) {
    record(PutBack(registry, copy, userHive), RegistryEntryName(copy),
           "на его месте теперь другие данные, они оставлены как есть");
  }
  for (const ShortcutCopy& shortcut : shortcuts) {
    record(PutBack(files, from, shortcut), "Ярлык " + shortcut.path,
           "на его месте теперь другой файл, он оставлен как есть");
  }

  const std::string recordPath = from + kRestoreRecord;
  if (left.empty()) {
    // A record left by an earlier partial restore would no longer be true.
    files.DeleteFile(recordPath);
    return RestoreOutcome{kRestoreComplete, "Всё восстановлено из папки " + from};
  }
  std::string text;
  for (const std::string& line : left) text += line + "\r\n";
  // Failing to write the record does not change the outcome; the message then gives only the
  // number left, without pointing to a file.
  const bool recorded = ReplaceFile(files, recordPath, UnicodeFileText(text));
  return RestoreOutcome{kRestorePartial, "Восстановлено не всё (оставлено: " + std::to_string(left.size()) + ")" +
                                             (recorded ? ", причины в " + recordPath : ".")};
}

}  // namespace autoclean
