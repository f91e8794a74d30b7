#include "autoclean/findings.h"

namespace autoclean {

double FileMegabytes(long long bytes) {
  return static_cast<double>(bytes / 1024) / 1024.0;
}

double TempFiles::TotalMb() const {
  double total = 0;
  for (const TempFile& file : files) total += file.Megabytes();
  return total;
}

RegistryFinding RegistryFinding::EmptyExtension(const std::string& name) {
  RegistryFinding finding;
  finding.kind = RegistryFindingKind::EmptyExtension;
  finding.root = platform::RootKey::ClassesRoot;
  finding.keyPath = "\\" + name;
  finding.text = name;
  return finding;
}

RegistryFinding RegistryFinding::FileReference(platform::RootKey root,
                                               const std::string& keyPath,
                                               const std::string& valueName,
                                               const std::string& text) {
  RegistryFinding finding;
  finding.kind = RegistryFindingKind::FileReference;
  finding.root = root;
  finding.keyPath = keyPath;
  finding.valueName = valueName;
  finding.text = text;
  return finding;
}

const char* HiveName(platform::RootKey root) {
  switch (root) {
    case platform::RootKey::ClassesRoot: return "HKCR";
    case platform::RootKey::CurrentUser: return "HKCU";
    case platform::RootKey::LocalMachine: return "HKLM";
  }
  return "";
}

}  // namespace autoclean
