#include "autoclean/fix_command.h"

#include <exception>

#include "autoclean/backup_folders.h"
#include "autoclean/finding_list.h"
#include "autoclean/finding_rules.h"
#include "autoclean/registry_location.h"
#include "autoclean/registry_repair.h"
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

constexpr unsigned kRegistryPauseMs = 100;

const char kWhyNoCopy[] = "нет копии в папке восстановления";
const char kWhyNotRecorded[] = "папка восстановления не записывается";
const char kWhyNotDeleted[] = "удалить не удалось";
const char kWhyNotTested[] = "проверить заново не удалось";
const char kWhyFolderChanged[] = "папка изменилась после поиска";

FixEntry Done(FixResult result) {
  return FixEntry{result, std::string()};
}

FixEntry LeftBecause(const char* why) {
  return FixEntry{FixResult::Left, why};
}

const char* ResultWord(FixResult result) {
  switch (result) {
    case FixResult::Removed: return "Удалено";
    case FixResult::Gone: return "Уже нет";
    case FixResult::Left: break;
  }
  return "Оставлено";
}

// The record's line of one finding; one the fix did not come to counts as left.
template <class Finding>
std::string RecordLine(const Finding& finding, const std::vector<FixEntry>& entries, std::size_t i) {
  const FixEntry entry = i < entries.size() ? entries[i] : FixEntry{};
  std::string line = std::string(ResultWord(entry.result)) + "\t" + FindingLine(finding);
  if (entry.result == FixResult::Left) line += "\t" + entry.why;
  return line + "\r\n";
}

// What the re-check of a finding just before its deletion finds.
enum class Recheck {
  Finding,    // still what the scan found
  NoFinding,  // gone, or its data or type changed
  Unknown,    // it cannot be looked at (its key does not open for its rights, ...)
};

// Whether the finding is still what the scan would find now: the same empty
// extension key, or the same value with the same text, still dead.
Recheck RecheckFinding(const CleanerServices& cleaner, const RegistryFinding& finding) {
  const auto key = cleaner.registry.Make(finding.root, platform::RegistryAccess::Read);
  if (!key->OpenKeyReadOnly(finding.keyPath)) return key->LastOpenFoundNoKey() ? Recheck::NoFinding : Recheck::Unknown;
  const auto finds = [](bool still) { return still ? Recheck::Finding : Recheck::NoFinding; };
  if (finding.WholeKey()) return finds(IsEmptyExtensionKey(*key, finding.keyPath, finding.text));
  if (key->GetDataType(finding.valueName) != platform::ValueType::String) return Recheck::NoFinding;
  std::string text;
  try {
    text = key->ReadString(finding.valueName);
  } catch (const platform::RegistryError&) {
    return Recheck::NoFinding;
  }
  if (text != finding.text || !IsDeadFileReference(text, cleaner.views)) return Recheck::NoFinding;
  const std::optional<platform::ExactValue> exact = key->ReadExactValue(finding.valueName);
  return finds(exact && HoldsText(*exact, text));
}

// The copy of a finding that still qualifies, as the key its deletion opens shows
// it: where that key really lives and, for a value, all of its bytes. Nothing
// when the key's home cannot be named, or the value read there is not the
// finding's.
std::optional<RegistryCopy> CopyOf(const CleanerServices& cleaner,
                                   const RegistryFinding& finding,
                                   const std::string& userHive,
                                   RegistryTarget& target) {
  const bool wholeKey = finding.WholeKey();
  std::optional<RegistryTarget> examined =
      ExamineRegistryEntry(cleaner.registry, finding.root, finding.keyPath, finding.valueName, wholeKey);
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

// A registry finding's copy: what its deletion must find again, and its entry in the restore folder.
struct RegistryFindingCopy {
  RegistryTarget target;
  std::size_t id;
};

// The restore folder of the fix and which findings have their copy there
// (none when it could not be written).
struct Copies {
  RestoreFolder folder;
  std::vector<std::optional<std::size_t>> shortcuts;
  std::vector<std::optional<RegistryFindingCopy>> registry;
  bool failed = false;  // there was something to copy, and the folder could not be written
};

// Copies every shortcut and registry entry that still qualifies into a new
// restore folder; none has its copy when the folder cannot be written.
void WriteRestoreFolder(const Findings& findings, const CleanerServices& cleaner, Copies& copies) {
  const std::vector<BrokenShortcut>& shortcuts = findings.shortcuts.broken;
  copies.shortcuts.assign(shortcuts.size(), std::nullopt);
  copies.registry.assign(findings.registry.size(), std::nullopt);
  for (std::size_t i = 0; i < shortcuts.size(); ++i) {
    try {
      if (IsBrokenShortcut(cleaner, shortcuts[i].path))
        copies.shortcuts[i] = copies.folder.AddShortcut(shortcuts[i].path);
    } catch (const std::exception&) {
      // Without its copy the shortcut is not deleted.
    }
  }
  const std::string userHive = findings.registry.empty() ? std::string() : UserHive(cleaner.registry);
  for (std::size_t i = 0; i < findings.registry.size(); ++i) {
    const RegistryFinding& finding = findings.registry[i];
    if (RecheckFinding(cleaner, finding) != Recheck::Finding) continue;
    RegistryTarget target;
    const std::optional<RegistryCopy> copy = CopyOf(cleaner, finding, userHive, target);
    if (!copy) continue;
    if (const std::optional<std::size_t> id = copies.folder.AddRegistry(*copy))
      copies.registry[i] = RegistryFindingCopy{std::move(target), *id};
  }
  if (copies.folder.Empty()) return;
  const std::string folder = MakeRestoreFolder(cleaner.files, BackupFolderPath(cleaner.files), cleaner.system.Now());
  if (!copies.folder.Write(cleaner.files, folder)) {
    copies.shortcuts.assign(copies.shortcuts.size(), std::nullopt);
    copies.registry.assign(copies.registry.size(), std::nullopt);
    copies.failed = true;
  }
}

// Deletes the shortcut when it is still broken and has its copy.
FixEntry FixShortcut(const CleanerServices& cleaner,
                     const std::string& path,
                     std::optional<std::size_t> copy,
                     RestoreFolder& folder) {
  try {
    if (!IsBrokenShortcut(cleaner, path)) return Done(FixResult::Gone);
    if (!copy) return LeftBecause(kWhyNoCopy);
    if (!folder.Begin(cleaner.files, *copy)) return LeftBecause(kWhyNotRecorded);
    const bool deleted = cleaner.files.DeleteFile(path);
    folder.End(cleaner.files, *copy, deleted);
    return deleted ? Done(FixResult::Removed) : LeftBecause(kWhyNotDeleted);
  } catch (const std::exception&) {
    return LeftBecause(kWhyNotTested);
  }
}

FixEntry FixTempFile(const CleanerServices& cleaner, const TempFiles& temp, const TempFile& file) {
  if (!StillBelowItsScannedFolder(cleaner.files, temp, file)) return LeftBecause(kWhyFolderChanged);
  return DeleteTempFile(cleaner.files, file.path) ? Done(FixResult::Removed) : LeftBecause(kWhyNotDeleted);
}

// What became of each registry finding in `entries`; the number of those
// whose deletion failed or was not done for want of a copy, and of those that
// could not be looked at again.
int DeleteRegistryFindings(const std::vector<RegistryFinding>& findings,
                           const CleanerServices& cleaner,
                           const std::function<void(int)>& showProgress,
                           Copies& copies,
                           std::vector<FixEntry>& entries) {
  int left = 0;
  // By index and by copy: the messages processed below run other handlers.
  for (std::size_t i = 0; i < findings.size(); ++i) {
    if (entries.size() < findings.size()) entries.resize(findings.size());
    const RegistryFinding finding = findings[i];
    showProgress(45);
    cleaner.application.ProcessMessages();
    cleaner.system.Sleep(kRegistryPauseMs);
    const Recheck recheck = RecheckFinding(cleaner, finding);
    const bool wholeKey = finding.WholeKey();
    // The list may have grown while messages were processed; a new finding
    // has no copy. The deletion acts only on the key and the bytes that were
    // copied, and only once the restore file names it.
    const RegistryFindingCopy* copy = i < copies.registry.size() && copies.registry[i] ? &*copies.registry[i] : nullptr;
    bool deleted = false;
    if (recheck == Recheck::NoFinding) {
      entries[i] = Done(FixResult::Gone);
    } else if (recheck == Recheck::Unknown) {
      entries[i] = LeftBecause(kWhyNotTested);
    } else if (!copy) {
      entries[i] = LeftBecause(kWhyNoCopy);
    } else if (!copies.folder.Begin(cleaner.files, copy->id)) {
      entries[i] = LeftBecause(kWhyNotRecorded);
    } else {
      deleted = DeleteRegistryEntry(cleaner.registry, finding.root, finding.keyPath,
                                    wholeKey ? std::string() : finding.valueName, wholeKey, &copy->target);
      copies.folder.End(cleaner.files, copy->id, deleted);
      entries[i] = deleted ? Done(FixResult::Removed) : LeftBecause(kWhyNotDeleted);
    }
    if (recheck != Recheck::NoFinding && !deleted) ++left;
    if (!wholeKey) {
      showProgress(100);
    } else if (deleted) {
      showProgress(75);
    }
  }
  return left;
}

}  // namespace

bool FixOutcome::AnyLeft() const {
  for (const std::vector<FixEntry>* entries : {&shortcuts, &temp, &registry}) {
    for (const FixEntry& entry : *entries) {
      if (entry.result == FixResult::Left) return true;
    }
  }
  return false;
}

std::string FixRecordText(const Findings& findings, const FixOutcome& outcome) {
  std::string text;
  const std::vector<BrokenShortcut>& shortcuts = findings.shortcuts.broken;
  for (std::size_t i = 0; i < shortcuts.size(); ++i) text += RecordLine(shortcuts[i], outcome.shortcuts, i);
  for (std::size_t i = 0; i < findings.temp.files.size(); ++i)
    text += RecordLine(findings.temp.files[i], outcome.temp, i);
  for (std::size_t i = 0; i < findings.registry.size(); ++i)
    text += RecordLine(findings.registry[i], outcome.registry, i);
  return text;
}

FixOutcome FixFindings(const Findings& findings,
                       const CleanerServices& cleaner,
                       const std::function<void(int position)>& showProgress) {
  FixOutcome outcome;
  Copies copies;
  try {
    WriteRestoreFolder(findings, cleaner, copies);
    outcome.restoreFolderFailed = copies.failed;
    const std::vector<BrokenShortcut>& shortcuts = findings.shortcuts.broken;
    for (std::size_t i = 0; i < shortcuts.size(); ++i) {
      outcome.shortcuts.push_back(FixShortcut(cleaner, shortcuts[i].path, copies.shortcuts[i], copies.folder));
      if (outcome.shortcuts.back().result == FixResult::Left) ++outcome.left;
    }
    // Files in use are no problems the user was told about, and neither are
    // files whose folders changed: the user saw only their megabytes.
    for (const TempFile& file : findings.temp.files) outcome.temp.push_back(FixTempFile(cleaner, findings.temp, file));
    outcome.left += DeleteRegistryFindings(findings.registry, cleaner, showProgress, copies, outcome.registry);
    copies.folder.Finish(cleaner.files);
    copies.folder.WriteRecord(cleaner.files, FixRecordText(findings, outcome));
    if (outcome.left == 0)
      RemoveOldRestoreFolders(cleaner.files, BackupFolderPath(cleaner.files), copies.folder.Name());
  } catch (...) {
    // No deletion is under way when a finding raises: the restore folder is finished as it stands.
    copies.folder.Finish(cleaner.files);
    copies.folder.WriteRecord(cleaner.files, FixRecordText(findings, outcome));
    throw;
  }
  return outcome;
}

}  // namespace autoclean
