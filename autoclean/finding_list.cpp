#include "autoclean/finding_list.h"

namespace autoclean {

const char kEmptyExtensionCaption[] = "Неверное расширение";
const char kFileReferenceCaption[] = "Неверная ссылка на файл";
const char kShortcutFindingCaption[] = "Ошибка ярлыка";
const char kTempFileCaption[] = "Временный файл";

std::string FindingLine(const BrokenShortcut& shortcut) {
  return std::string(kShortcutFindingCaption) + "\t" + shortcut.path;
}

std::string FindingLine(const TempFile& file) {
  return std::string(kTempFileCaption) + "\t" + file.path;
}

std::string FindingLine(const RegistryFinding& finding) {
  const std::string key = HiveName(finding.root) + finding.keyPath;
  if (finding.WholeKey()) return std::string(kEmptyExtensionCaption) + "\t" + key;
  return std::string(kFileReferenceCaption) + "\t" + key + "\t" + finding.valueName + "\t" + finding.text;
}

std::string FindingListText(const Findings& findings) {
  std::string text;
  for (const BrokenShortcut& shortcut : findings.shortcuts.broken) text += FindingLine(shortcut) + "\r\n";
  for (const TempFile& file : findings.temp.files) text += FindingLine(file) + "\r\n";
  for (const RegistryFinding& finding : findings.registry) text += FindingLine(finding) + "\r\n";
  return text;
}

}  // namespace autoclean
