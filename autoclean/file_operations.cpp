#include "autoclean/file_operations.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "autoclean/path_parts.h"

namespace autoclean {
namespace {

// Where the first folder below the root of `folder` begins: after "C:\", or
// after "\\server\share\", whose parts cannot be made.
std::size_t BelowRoot(const std::string& folder) {
  if (folder.compare(0, 2, "\\\\") != 0) return 3;
  const std::size_t server = folder.find('\\', 2);
  if (server == std::string::npos) return folder.size();
  const std::size_t share = folder.find('\\', server + 1);
  return share == std::string::npos ? folder.size() : share + 1;
}

// Whether `path` is a folder by its own attributes, which reach every length
// of path, unlike the existence tests.
bool IsFolder(platform::FileSystem& files, const std::string& path) {
  const std::optional<std::uint32_t> attributes = files.Attributes(path);
  return attributes && (*attributes & platform::kAttrDirectory);
}

}  // namespace

bool ReplaceFile(platform::FileSystem& files, const std::string& path, const std::string& bytes) {
  const std::string beside = path + ".new";
  // One left by a kill is in the way.
  const bool written =
      files.WriteNewFile(beside, bytes) || (files.DeleteFile(beside) && files.WriteNewFile(beside, bytes));
  if (written && files.MoveOver(beside, path)) return true;
  files.DeleteFile(beside);
  return false;
}

bool MakeFolders(platform::FileSystem& files, const std::string& folder) {
  for (std::size_t slash = folder.find('\\', BelowRoot(folder)); slash != std::string::npos;
       slash = folder.find('\\', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    if (!IsFolder(files, part) && !files.CreateFolder(part)) return false;
  }
  return IsFolder(files, folder);
}

bool RemoveFile(platform::FileSystem& files, const std::string& path) {
  return files.DeleteFile(path) || !files.Attributes(path);
}

void RemoveTree(platform::FileSystem& files, const std::string& folder) {
  std::vector<platform::DirectoryEntry> entries;
  files.ForEachEntry(folder + "*.*", [&](const platform::DirectoryEntry& entry) { entries.push_back(entry); });
  for (const platform::DirectoryEntry& entry : entries) {
    if (entry.name == "." || entry.name == ".." || !NamesExactlyItself(entry)) continue;
    if (!entry.IsDirectory()) {
      files.DeleteFile(folder + entry.name);
    } else if (entry.IsReparsePoint()) {
      files.RemoveFolder(folder + entry.name);
    } else {
      RemoveTree(files, folder + entry.name + "\\");
    }
  }
  files.RemoveFolder(folder);
}

}  // namespace autoclean
