#include "autoclean/fix_command.h"

#include <algorithm>
#include <exception>

#include "autoclean/registry_location.h"
#include "autoclean/registry_repair.h"
#include "autoclean/registry_scan.h"
#include "autoclean/restore_folder.h"
#include "autoclean/shortcut_scan.h"
#include "autoclean/temp_scan.h"

namespace autoclean {

const char kFixDoneMessage[] = "Очистка завершена. Проблемы безопастно устранены.";

std::string FixClosingMessage(int left) {
  if (left == 0) return kFixDoneMessage;
  return "Очистка завершена, но часть проблем устранить не удалось (осталось: " + std::to_string(left) + ").";
}

namespace {

constexpr unsigned kRegistryRowPauseMs = 100;

// The fields of a RegistryFindings row the command works with.
struct Finding {
  platform::RootKey root;
  const std::string& text;  // the value's text, or the extension key's name
  const std::string& keyPath;
  const std::string& valueName;
};

// Raises when the row lacks one of the fields.
Finding FindingOf(const ListRow& row) {
  return Finding{row.root, row.subItems.at(0), row.subItems.at(2), row.subItems.at(3)};
}

// What the re-check of a row just before its deletion finds.
enum class Recheck {
  Finding,    // still what the scan found
  NoFinding,  // gone, or its data or type changed
  Unknown,    // it cannot be looked at (its key does not open for its rights, ...)
};

// Whether the row still names what the scan would find now: the same empty
// extension key, or the same value with the same text, still dead.
Recheck RecheckRow(const FixSeams& seams, const Finding& finding) {
  const auto key = seams.registry.Make(finding.root, platform::RegistryAccess::Read);
  if (!key->OpenKeyReadOnly(finding.keyPath)) return key->LastOpenFoundNoKey() ? Recheck::NoFinding : Recheck::Unknown;
  const auto finds = [](bool still) { return still ? Recheck::Finding : Recheck::NoFinding; };
  if (finding.root == platform::RootKey::ClassesRoot)
    return finds(IsEmptyExtensionKey(*key, finding.keyPath, finding.text));
  if (key->GetDataType(finding.valueName) != platform::ValueType::String) return Recheck::NoFinding;
  std::string text;
  try {
    text = key->ReadString(finding.valueName);
  } catch (const platform::RegistryError&) {
    return Recheck::NoFinding;
  }
  if (text != finding.text || !IsDeadFileReference(text, seams.files)) return Recheck::NoFinding;
  const std::optional<platform::ExactValue> exact = key->ReadExactValue(finding.valueName);
  return finds(exact && HoldsText(*exact, text));
}

// The user's hive as the registry names it, "" when it cannot be had.
std::string UserHive(platform::Registry& registry) {
  const auto key = registry.Make(platform::RootKey::CurrentUser, platform::RegistryAccess::Read);
  if (!key->OpenKeyReadOnly("")) return std::string();
  return key->RealName().value_or(std::string());
}

// The copy of a row that still qualifies, as the key its deletion opens shows
// it: where that key really lives and, for a value, all of its bytes. Nothing
// when the key's home cannot be named, or the value read there is not the
// finding's.
std::optional<RegistryCopy> CopyOf(const FixSeams& seams,
                                   const Finding& finding,
                                   const std::string& userHive,
                                   RegistryTarget& target) {
  const bool wholeKey = finding.root == platform::RootKey::ClassesRoot;
  std::optional<RegistryTarget> examined =
      ExamineRegistryEntry(seams.registry, finding.root, finding.keyPath, finding.valueName, wholeKey);
  if (!examined) return std::nullopt;
  RegistryCopy copy;
  const std::optional<std::string> key = RegistryFileKey(examined->realName, userHive);
  if (!key) return std::nullopt;
  copy.key = *key;
  copy.wholeKey = wholeKey;
  if (!wholeKey) {
    const std::optional<platform::ExactValue>& value = examined->value;
    if (!value || !HoldsText(*value, finding.text)) return std::nullopt;
    copy.name = finding.valueName;
    copy.type = value->type;
    copy.data = value->data;
  }
  target = std::move(*examined);
  return copy;
}

// A registry row's copy: what its deletion must find again, and its entry in the restore folder.
struct RegistryRowCopy {
  RegistryTarget target;
  std::size_t id;
};

// The restore folder of the fix and which rows have their copy there (none
// when it could not be written).
struct Copies {
  RestoreFolder folder;
  std::vector<std::optional<std::size_t>> shortcuts;
  std::vector<std::optional<RegistryRowCopy>> registry;
};

// Copies every shortcut and registry entry that still qualifies into a new
// restore folder; none has its copy when the folder cannot be written.
void WriteRestoreFolder(MainWindow& window, platform::Services& services, const FixSeams& seams, Copies& copies) {
  copies.shortcuts.assign(window.ShortcutFindings.size(), std::nullopt);
  copies.registry.assign(window.RegistryFindings.size(), std::nullopt);
  for (std::size_t i = 0; i < window.ShortcutFindings.size(); ++i) {
    const ListRow& row = window.ShortcutFindings[i];
    if (row.subItems.empty()) continue;
    try {
      if (IsBrokenShortcut(services.files, seams.links, seams.files, row.subItems[0]))
        copies.shortcuts[i] = copies.folder.AddShortcut(row.subItems[0]);
    } catch (const std::exception&) {
      // Without its copy the row is not deleted.
    }
  }
  const std::string userHive = window.RegistryFindings.empty() ? std::string() : UserHive(seams.registry);
  for (std::size_t i = 0; i < window.RegistryFindings.size(); ++i) {
    const ListRow& row = window.RegistryFindings[i];
    // A row that lacks a field raises when the deletions reach it.
    if (row.subItems.size() < 4) continue;
    const Finding finding = FindingOf(row);
    if (RecheckRow(seams, finding) != Recheck::Finding) continue;
    RegistryTarget target;
    const std::optional<RegistryCopy> copy = CopyOf(seams, finding, userHive, target);
    if (!copy) continue;
    if (const std::optional<std::size_t> id = copies.folder.AddRegistry(*copy))
      copies.registry[i] = RegistryRowCopy{std::move(target), *id};
  }
  if (copies.folder.Empty()) return;
  if (!copies.folder.Write(services.files, BackupFolderPath(services.files), services.system.Now())) {
    copies.shortcuts.assign(copies.shortcuts.size(), std::nullopt);
    copies.registry.assign(copies.registry.size(), std::nullopt);
  }
}

// Deletes the shortcut of one row when it is still broken and has its copy;
// false when it is still broken and stays.
bool FixShortcutRow(platform::Services& services,
                    const FixSeams& seams,
                    const std::string& path,
                    std::optional<std::size_t> copy,
                    RestoreFolder& folder) {
  try {
    if (!IsBrokenShortcut(services.files, seams.links, seams.files, path)) return true;
    if (!copy || !folder.Begin(services.files, *copy)) return false;
    const bool deleted = services.files.DeleteFile(path);
    folder.End(services.files, *copy, deleted);
    return deleted;
  } catch (const std::exception&) {
    return false;
  }
}

// The rows whose deletion failed or was not done for want of a copy, and
// those that could not be looked at again.
int DeleteRegistryRows(MainWindow& window, platform::Services& services, const FixSeams& seams, Copies& copies) {
  int left = 0;
  // By index and by copy: the messages processed below run other handlers.
  for (std::size_t i = 0; i < window.RegistryFindings.size(); ++i) {
    const ListRow row = window.RegistryFindings[i];
    const Finding finding = FindingOf(row);
    window.ProgressBar1.SetPosition(45);
    services.application.ProcessMessages();
    services.system.Sleep(kRegistryRowPauseMs);
    const Recheck recheck = RecheckRow(seams, finding);
    const bool wholeKey = finding.root == platform::RootKey::ClassesRoot;
    // The list may have grown while messages were processed; a new row has no
    // copy. The deletion acts only on the key and the bytes that were copied,
    // and only once the restore file names it.
    const RegistryRowCopy* copy = i < copies.registry.size() && copies.registry[i] ? &*copies.registry[i] : nullptr;
    bool deleted = false;
    if (recheck == Recheck::Finding && copy && copies.folder.Begin(services.files, copy->id)) {
      deleted = DeleteRegistryEntry(seams.registry, finding.root, finding.keyPath,
                                    wholeKey ? std::string() : finding.valueName, wholeKey, &copy->target);
      copies.folder.End(services.files, copy->id, deleted);
    }
    if (recheck != Recheck::NoFinding && !deleted) ++left;
    if (!wholeKey) {
      window.ProgressBar1.SetPosition(100);
    } else if (deleted) {
      window.ProgressBar1.SetPosition(75);
    }
  }
  return left;
}

}  // namespace

void Button2Click(MainWindow& window, platform::Services& services, const FixSeams& seams) {
  if (!window.Button2.Enabled()) return;
  window.Button2.SetEnabled(false);
  int left = 0;
  Copies copies;
  try {
    WriteRestoreFolder(window, services, seams, copies);
    for (std::size_t i = 0; i < window.ShortcutFindings.size(); ++i) {
      const ListRow& row = window.ShortcutFindings[i];
      if (row.subItems.empty()) continue;
      if (!FixShortcutRow(services, seams, row.subItems[0], copies.shortcuts[i], copies.folder)) ++left;
    }
    // Files in use are no problems the user was told about, and neither are
    // files whose folders changed: the user saw only their megabytes.
    const TextList& temp = window.TempFileList;
    const std::size_t fileRows = std::min(window.TempFileCount, temp.size());
    for (std::size_t i = 0; i < fileRows; ++i) {
      if (StillBelowItsScannedFolder(services.files, window, i)) DeleteTempFile(services.files, temp[i]);
    }
    left += DeleteRegistryRows(window, services, seams, copies);
    copies.folder.Finish(services.files);
    if (left == 0) RemoveOldRestoreFolders(services.files, BackupFolderPath(services.files), copies.folder.Name());
  } catch (...) {
    // No deletion is under way when a row raises: the restore folder is finished as it stands.
    copies.folder.Finish(services.files);
    window.Button2.SetEnabled(true);
    throw;
  }
  window.RegistryFindings.clear();
  services.dialogs.ShowInformation(FixClosingMessage(left));
  services.application.Terminate();
}

}  // namespace autoclean
