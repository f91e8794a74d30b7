#pragma once

#include <cstdint>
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

// Whether `folder` (as GetSpecialFolder gives it) is a folder of its own that
// may be emptied: an absolute path on a drive ("C:\Temp\") or a share
// ("\\server\share\Temp\") below its root, with no component that
// Windows reads as "." or "..". A drive root, a share root and a relative path
// are not.
bool IsFolderOfItsOwn(const std::string& folder);

// Whether `name`, as the folder enumeration returned it, can be the name of an
// entry in that folder. The ANSI conversion of a Unicode name can bring in path
// syntax: "．．＼x.txt" comes back as "..\x.txt", which names a file elsewhere.
bool IsPlainEntryName(const std::string& name);

// Whether the listed `entry` can be reached by its name and by nothing else: a
// plain name that is the entry's exact name and does not end in "." or " "
// (which Windows drops, so that "b." opens "b").
bool NamesExactlyItself(const platform::DirectoryEntry& entry);

// Whether `path` is, by its own attributes, a folder and not a reparse point.
bool IsPlainFolder(platform::FileSystem& files, const std::string& path);

// `folder` without its trailing "\", unless it is a drive root ("C:\").
std::string WithoutTrailingBackslash(const std::string& folder);

// The TempFileFolder entry of a row that no walk found.
constexpr std::size_t kNoTempScanFolder = static_cast<std::size_t>(-1);

// Whether file row `row` of TempFileList is still where the scan found it:
// its scanned folder still qualifies (IsFolderOfItsOwn, still a folder, and a
// reparse point only if it was one then), and every folder between it and the
// file is still a plain folder (IsPlainFolder). A folder swapped for a
// junction after the scan would send the deletion into the junction's target.
bool StillBelowItsScannedFolder(platform::FileSystem& files, const MainWindow& window, std::size_t row);

// Deletes the listed file at `path`. A plain file that is read-only has that
// attribute cleared just before a second try, and given back when that fails
// too (a file in use); a link is never changed, since its attributes are set
// on its target. True when the file is gone.
bool DeleteTempFile(platform::FileSystem& files, const std::string& path);

// The file's size in bytes; -1 when it cannot be opened for exclusive reading.
std::int64_t GetFileSize(platform::FileSystem& files, const std::string& path);

// The megabytes a file of `bytes` contributes: its whole kibibytes / 1024.
double FileMegabytes(long long bytes);

// Appends to `target` the full path of every file below `folder` (a path ending
// in "\") whose extension equals `filter` ignoring ASCII case, or every file
// when `filter` is empty; adds each taken file's megabytes to `total` when it is
// given. Entries whose names do not name exactly themselves
// (NamesExactlyItself) are neither listed nor entered, and a folder is entered
// only when neither its listing nor its own attributes say it is a reparse point.
void CollectFiles(platform::FileSystem& files,
                  const std::string& folder,
                  const std::string& filter,
                  TextList& target,
                  double* total);

// Lists the temporary, Windows temporary and prefetch files into TempFileList
// (leaving out a folder that is not a folder of its own), records each walked
// folder in TempScanFolders and each file row's folder in TempFileFolder, sets
// TempFileCount to the rows it then holds, appends the three summary rows and
// shows the total in Label2.
void ScanTempFiles(MainWindow& window, platform::Services& services, TempScanValues& values);

// The separator row of TempFileList's summary.
extern const char kTempSummaryRule[];
constexpr int kTempSummaryRows = 3;

}  // namespace autoclean
