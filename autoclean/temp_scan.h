#pragma once

#include <string>

#include "autoclean/main_window.h"
#include "platform/services.h"

namespace autoclean {

// Values the temporary-file scan keeps for the program's lifetime.
struct TempScanValues {
  std::string ExtensionFilter;  // the extension a walk keeps, dot included; empty: every file
  double TempTotalMb = 0;       // megabytes of 1024 * 1024 bytes
};

enum class SpecialFolder { Temporary, Windows };

// The folder's path followed by "\". The temporary folder is "%TEMP%" expanded;
// an unset TEMP leaves the text unexpanded.
std::string GetSpecialFolder(platform::FileSystem& files, SpecialFolder folder);

// The file's size in bytes as signed decimal text; "-1" when it cannot be
// opened for exclusive reading.
std::string GetFileSizeText(platform::FileSystem& files, const std::string& path);

// The megabytes a file of `bytes` contributes: its whole kibibytes / 1024.
double FileMegabytes(long long bytes);

// Appends to `target` the full path of every file below `folder` (a path ending
// in "\") whose extension equals `filter` ignoring ASCII case, or every file
// when `filter` is empty; adds each taken file's megabytes to `total` when it is
// given. Directories that are reparse points are not entered.
void CollectFiles(platform::FileSystem& files,
                  const std::string& folder,
                  const std::string& filter,
                  TextList& target,
                  double* total);

// Lists the temporary, Windows temporary and prefetch files into TempFileList,
// appends the three summary rows and shows the total in Label2.
void ScanTempFiles(MainWindow& window, platform::Services& services, TempScanValues& values);

// The separator row of TempFileList's summary.
extern const char kTempSummaryRule[];
constexpr int kTempSummaryRows = 3;

}  // namespace autoclean
