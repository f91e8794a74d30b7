#include "autoclean/temp_scan.h"

#include "autoclean/path_parts.h"
#include "platform/text.h"

namespace autoclean {

const char kTempSummaryRule[] = "======================================================================";

namespace {

const char kSearchingCaption[] = "Поиск временных файлов. Подождите...";
// What GetSpecialFolder gives for a folder whose text is empty.
const char kUnresolvedFolder[] = "\\";

}  // namespace

std::string GetSpecialFolder(platform::FileSystem& files, SpecialFolder folder) {
  std::string path =
      folder == SpecialFolder::Temporary ? files.ExpandEnvironmentStrings("%TEMP%") : files.WindowsDirectory();
  // The text ends at its first NUL, as a C buffer would.
  const auto nul = path.find('\0');
  if (nul != std::string::npos) path.resize(nul);
  return path + "\\";
}

std::string GetFileSizeText(platform::FileSystem& files, const std::string& path) {
  return std::to_string(files.ExclusiveFileSize(path));
}

double FileMegabytes(long long bytes) {
  return static_cast<double>(bytes / 1024) / 1024.0;
}

void CollectFiles(platform::FileSystem& files,
                  const std::string& folder,
                  const std::string& filter,
                  TextList& target,
                  double* total) {
  const std::string wantedExtension = platform::AsciiLower(filter);
  files.ForEachEntry(folder + "*.*", [&](const platform::DirectoryEntry& entry) {
    if (entry.IsDirectory()) {
      if (entry.name == "." || entry.name == "..") return;
      // A junction or directory link leads out of the folder being cleaned.
      if (entry.IsReparsePoint()) return;
      CollectFiles(files, folder + entry.name + "\\", filter, target, total);
      return;
    }
    std::string path = folder + entry.name;
    if (!wantedExtension.empty() && platform::AsciiLower(ExtensionPart(path)) != wantedExtension) return;
    if (total) *total += FileMegabytes(std::stoll(GetFileSizeText(files, path)));
    target.push_back(std::move(path));
  });
}

void ScanTempFiles(MainWindow& window, platform::Services& services, TempScanValues& values) {
  platform::FileSystem& files = services.files;
  values.TempTotalMb = 0;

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
    // A folder that resolved to nothing (TEMP set but empty) would leave the
    // root of the current drive to be walked, and later emptied.
    if (walk.base == kUnresolvedFolder) continue;
    if (!files.DirectoryExists(walk.folder)) continue;
    values.ExtensionFilter = walk.filter;
    CollectFiles(files, walk.folder, values.ExtensionFilter, window.TempFileList, &values.TempTotalMb);
    window.Panel1.SetText(kSearchingCaption);
    window.ProgressBar1.SetPosition(20);
  }

  const std::string total = platform::FormatFixed2(values.TempTotalMb, services.system.DecimalSeparator());
  window.TempFileList.push_back("");
  window.TempFileList.push_back(kTempSummaryRule);
  window.TempFileList.push_back(total + "Мб. возможно освободить. (Приблизительно)");
  window.Label2.SetText(total + " Мб");
}

}  // namespace autoclean
