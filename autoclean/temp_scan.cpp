#include "autoclean/temp_scan.h"

#include <optional>
#include <vector>

#include "autoclean/path_parts.h"
#include "platform/text.h"

namespace autoclean {

std::string WithoutTrailingBackslash(const std::string& folder) {
  if (folder.size() <= 3 || folder.back() != '\\') return folder;
  return folder.substr(0, folder.size() - 1);
}

bool IsPlainFolder(platform::FileSystem& files, const std::string& path) {
  const std::optional<std::uint32_t> attributes = files.Attributes(path);
  return attributes && (*attributes & platform::kAttrDirectory) && !(*attributes & platform::kAttrReparsePoint);
}

std::string GetSpecialFolder(platform::FileSystem& files, SpecialFolder folder) {
  std::string path =
      folder == SpecialFolder::Temporary ? files.ExpandEnvironmentStrings("%TEMP%") : files.WindowsDirectory();
  // The text ends at its first NUL, as a C buffer would.
  const auto nul = path.find('\0');
  if (nul != std::string::npos) path.resize(nul);
  return path + "\\";
}

bool DeleteTempFile(platform::FileSystem& files, const std::string& path) {
  if (files.DeleteFile(path)) return true;
  const std::optional<std::uint32_t> attributes = files.Attributes(path);
  constexpr std::uint32_t kLooked = platform::kAttrReadOnly | platform::kAttrDirectory | platform::kAttrReparsePoint;
  if (!attributes || (*attributes & kLooked) != platform::kAttrReadOnly) return false;
  if (!files.SetAttributes(path, *attributes & ~platform::kAttrReadOnly)) return false;
  if (files.DeleteFile(path)) return true;
  files.SetAttributes(path, *attributes);
  return false;
}

std::int64_t GetFileSize(platform::FileSystem& files, const std::string& path) {
  return files.ExclusiveFileSize(path);
}

void CollectFiles(platform::FileSystem& files,
                  const std::string& folder,
                  const std::string& filter,
                  const std::function<void(std::string path)>& take) {
  const std::string wantedExtension = platform::AsciiLower(filter);
  files.ForEachEntry(folder + "*.*", [&](const platform::DirectoryEntry& entry) {
    if (entry.IsDirectory() && (entry.name == "." || entry.name == "..")) return;
    if (!NamesExactlyItself(entry)) return;
    if (entry.IsDirectory()) {
      // A junction or directory link leads out of the folder being cleaned;
      // the folder's own attributes are asked too, since the listing may be
      // older than the folder that is there now.
      if (entry.IsReparsePoint() || !IsPlainFolder(files, folder + entry.name)) return;
      CollectFiles(files, folder + entry.name + "\\", filter, take);
      return;
    }
    std::string path = folder + entry.name;
    if (!wantedExtension.empty() && platform::AsciiLower(ExtensionPart(path)) != wantedExtension) return;
    take(std::move(path));
  });
}

bool StillBelowItsScannedFolder(platform::FileSystem& files, const TempFiles& temp, const TempFile& file) {
  if (file.folder >= temp.folders.size()) return false;
  const TempScanFolder& scanned = temp.folders[file.folder];
  const std::string& path = file.path;
  const std::string& folder = scanned.folder;
  if (!IsFolderOfItsOwn(folder) || path.size() <= folder.size() || path.compare(0, folder.size(), folder) != 0)
    return false;
  const std::optional<std::uint32_t> own = files.Attributes(WithoutTrailingBackslash(folder));
  if (!own || !(*own & platform::kAttrDirectory)) return false;
  if ((*own & platform::kAttrReparsePoint) && !scanned.reparsePoint) return false;
  for (std::size_t slash = path.find('\\', folder.size()); slash != std::string::npos;
       slash = path.find('\\', slash + 1)) {
    if (!IsPlainFolder(files, path.substr(0, slash))) return false;
  }
  return true;
}

void ScanTempFiles(TempFiles& temp, platform::FileSystem& files) {
  const std::string temporary = GetSpecialFolder(files, SpecialFolder::Temporary);
  const std::string windows = GetSpecialFolder(files, SpecialFolder::Windows);
  struct Walk {
    const std::string& base;
    std::string folder;
    const char* filter;
  };
  const Walk walks[] = {
      {temporary, temporary, ""},
      {windows, windows + "temp\\", ""},
      {windows, windows + "Prefetch\\", ".pf"},
  };
  for (const Walk& walk : walks) {
    // A TEMP that is empty, a drive root or relative would have a whole drive
    // or the current folder walked, and later emptied.
    if (!IsFolderOfItsOwn(walk.base)) continue;
    if (!files.DirectoryExists(walk.folder)) continue;
    const std::optional<std::uint32_t> attributes = files.Attributes(WithoutTrailingBackslash(walk.folder));
    temp.folders.push_back(TempScanFolder{walk.folder, attributes && (*attributes & platform::kAttrReparsePoint) != 0});
    const std::size_t folder = temp.folders.size() - 1;
    CollectFiles(files, walk.folder, walk.filter, [&](std::string path) {
      const std::int64_t size = GetFileSize(files, path);
      temp.files.push_back(TempFile{std::move(path), folder, size});
    });
  }
}

}  // namespace autoclean
