#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/registry.h"

namespace autoclean {

// What the cleaner's scans find and its fix removes, one type per kind of
// finding. The scans make them, the fix command reads them, and the main
// window shows them: its counts and its hidden work lists are derived from
// them, never kept beside them.

// The megabytes a file of `bytes` contributes: its whole kibibytes / 1024.
double FileMegabytes(long long bytes);

// A folder the temporary-file scan walked, as the fix command checks it again.
struct TempScanFolder {
  std::string folder;         // the walked folder, ending in "\"
  bool reparsePoint = false;  // whether the folder itself was a reparse point then
};

// The TempFile::folder of a file that no walk found.
constexpr std::size_t kNoTempScanFolder = static_cast<std::size_t>(-1);

// A file the temporary-file scan listed.
struct TempFile {
  std::string path;  // the walked folder, the subfolders leading to the file, its name
  // The walked folder it was found below, an index into TempFiles::folders;
  // a file without one is not deleted.
  std::size_t folder = kNoTempScanFolder;
  std::int64_t size = -1;  // bytes; -1 when it could not be opened for exclusive reading

  double Megabytes() const { return FileMegabytes(size); }
};

// The temporary, Windows temporary and prefetch files, in the order listed.
struct TempFiles {
  std::vector<TempScanFolder> folders;
  std::vector<TempFile> files;

  // The megabytes the files take, added up in their order.
  double TotalMb() const;
};

// A shortcut whose target exists neither as a file nor as a folder.
struct BrokenShortcut {
  std::string path;    // the shortcut file, as the scan listed it
  std::string target;  // the path it points to, which is gone
};

// The shortcut files the scan listed, and the broken ones among them.
struct Shortcuts {
  std::vector<std::string> files;
  std::vector<BrokenShortcut> broken;
};

enum class RegistryFindingKind {
  EmptyExtension,  // a classes-root key, deleted whole
  FileReference,   // a string value naming a file that is gone, deleted alone
};

// A registry key or value the registry scan found.
struct RegistryFinding {
  // A direct subkey `name` of the classes root with neither values nor subkeys.
  static RegistryFinding EmptyExtension(const std::string& name);
  // The value `valueName` of the key `keyPath` below `root`, whose text as
  // read was `text`.
  static RegistryFinding FileReference(platform::RootKey root,
                                       const std::string& keyPath,
                                       const std::string& valueName,
                                       const std::string& text);

  bool WholeKey() const { return kind == RegistryFindingKind::EmptyExtension; }

  RegistryFindingKind kind = RegistryFindingKind::FileReference;
  platform::RootKey root = platform::RootKey::CurrentUser;
  std::string keyPath;    // absolute below root, beginning with "\"
  std::string valueName;  // the value to delete (empty: the default value); empty for a whole key
  // What the re-check before the deletion compares: the extension key's name,
  // or the value's text as the scan read it.
  std::string text;
};

// The hive abbreviation of a root as the findings name it: "HKCR", "HKCU" or "HKLM".
const char* HiveName(platform::RootKey root);

// Everything one run of the scans found.
struct Findings {
  TempFiles temp;
  Shortcuts shortcuts;
  std::vector<RegistryFinding> registry;
};

}  // namespace autoclean
