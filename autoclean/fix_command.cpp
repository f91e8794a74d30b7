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

// Deletes the shortcut of one row when it is still broken and has its copy;
// false when it is still broken and stays.
bool FixShortcutRow(platform::Services& services, const FixSeams& seams, const std::string& path, bool copied) {
  try {
    if (!IsBrokenShortcut(services.files, seams.links, seams.files, path)) return true;
    return copied && services.files.DeleteFile(path);
  } catch (const std::exception&) {
    return false;
  }
}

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

// Whether the row still names what the scan would find now: the same empty
// extension key, or the same value with the same text, still dead.
bool StillAFinding(const FixSeams& seams, const Finding& finding) {
  const auto key = seams.registry.Make(finding.root, platform::RegistryAccess::Read);
  if (!key->OpenKeyReadOnly(finding.keyPath)) return false;
  if (finding.root == platform::RootKey::ClassesRoot) return IsEmptyExtensionKey(*key, finding.keyPath, finding.text);
  if (key->GetDataType(finding.valueName) != platform::ValueType::String) return false;
  std::string text;
  try {
    text = key->ReadString(finding.valueName);
  } catch (const platform::RegistryError&) {
    return false;
  }
  if (text != finding.text || !IsDeadFileReference(text, seams.files)) return false;
  const std::optional<platform::ExactValue> exact = key->ReadExactValue(finding.valueName);
  return exact && HoldsText(*exact, text);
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

// Which rows of ShortcutFindings have their copy in the restore folder, and
// what the deletion of each registry row must find again (none: no copy).
struct Copies {
  std::vector<bool> shortcuts;
  std::vector<std::optional<RegistryTarget>> registry;
  std::string folder;  // the name of the restore folder written; empty: none
};

// Copies every shortcut and registry entry that still qualifies into a new
// restore folder; none has its copy when the folder cannot be written.
Copies WriteRestoreFolder(MainWindow& window, platform::Services& services, const FixSeams& seams) {
  Copies copies{std::vector<bool>(window.ShortcutFindings.size()),
                std::vector<std::optional<RegistryTarget>>(window.RegistryFindings.size()),
                {}};
  RestoreFolder folder;
  for (std::size_t i = 0; i < window.ShortcutFindings.size(); ++i) {
    const ListRow& row = window.ShortcutFindings[i];
    if (row.subItems.empty()) continue;
    try {
      if (IsBrokenShortcut(services.files, seams.links, seams.files, row.subItems[0]))
        copies.shortcuts[i] = folder.AddShortcut(row.subItems[0]);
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
    if (!StillAFinding(seams, finding)) continue;
    RegistryTarget target;
    const std::optional<RegistryCopy> copy = CopyOf(seams, finding, userHive, target);
    if (copy && folder.AddRegistry(*copy)) copies.registry[i] = std::move(target);
  }
  if (folder.Empty()) return copies;
  if (!folder.Write(services.files, BackupFolderPath(services.files), services.system.Now()))
    return Copies{std::vector<bool>(copies.shortcuts.size()),
                  std::vector<std::optional<RegistryTarget>>(copies.registry.size()),
                  {}};
  copies.folder = folder.Name();
  return copies;
}

// The rows whose deletion failed or was not done for want of a copy.
int DeleteRegistryRows(MainWindow& window,
                       platform::Services& services,
                       const FixSeams& seams,
                       const std::vector<std::optional<RegistryTarget>>& copied) {
  int left = 0;
  // By index and by copy: the messages processed below run other handlers.
  for (std::size_t i = 0; i < window.RegistryFindings.size(); ++i) {
    const ListRow row = window.RegistryFindings[i];
    const Finding finding = FindingOf(row);
    window.ProgressBar1.SetPosition(45);
    services.application.ProcessMessages();
    services.system.Sleep(kRegistryRowPauseMs);
    const bool qualifies = StillAFinding(seams, finding);
    // The list may have grown while messages were processed; a new row has no
    // copy. The deletion acts only on the key and the bytes that were copied.
    const RegistryTarget* copy = i < copied.size() && copied[i] ? &*copied[i] : nullptr;
    if (finding.root == platform::RootKey::ClassesRoot) {
      if (!qualifies) continue;
      if (copy && DeleteRegistryEntry(seams.registry, finding.root, finding.keyPath, std::string(), true, copy))
        window.ProgressBar1.SetPosition(75);
      else
        ++left;
    } else {
      if (qualifies &&
          !(copy && DeleteRegistryEntry(seams.registry, finding.root, finding.keyPath, finding.valueName, false, copy)))
        ++left;
      window.ProgressBar1.SetPosition(100);
    }
  }
  return left;
}

}  // namespace

void Button2Click(MainWindow& window, platform::Services& services, const FixSeams& seams) {
  if (!window.Button2.Enabled()) return;
  window.Button2.SetEnabled(false);
  int left = 0;
  try {
    const Copies copies = WriteRestoreFolder(window, services, seams);
    for (std::size_t i = 0; i < window.ShortcutFindings.size(); ++i) {
      const ListRow& row = window.ShortcutFindings[i];
      if (row.subItems.empty()) continue;
      if (!FixShortcutRow(services, seams, row.subItems[0], copies.shortcuts[i])) ++left;
    }
    // Files in use are no problems the user was told about, and neither are
    // files whose folders changed: the user saw only their megabytes.
    const TextList& temp = window.TempFileList;
    const std::size_t fileRows = std::min(window.TempFileCount, temp.size());
    for (std::size_t i = 0; i < fileRows; ++i) {
      if (StillBelowItsScannedFolder(services.files, window, i)) services.files.DeleteFile(temp[i]);
    }
    left += DeleteRegistryRows(window, services, seams, copies.registry);
    if (left == 0) RemoveOldRestoreFolders(services.files, BackupFolderPath(services.files), copies.folder);
  } catch (...) {
    window.Button2.SetEnabled(true);
    throw;
  }
  window.RegistryFindings.clear();
  services.dialogs.ShowInformation(FixClosingMessage(left));
  services.application.Terminate();
}

}  // namespace autoclean
