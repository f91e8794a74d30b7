#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "autoclean/findings.h"
#include "platform/file_system.h"

namespace autoclean {

enum class SpecialFolder { Temporary, Windows };

// The folder's path followed by "\". The temporary folder is "%TEMP%" expanded;
// an unset TEMP leaves the text unexpanded.
std::string GetSpecialFolder(platform::FileSystem& files, SpecialFolder folder);

// Whether `path` is, by its own attributes, a folder and not a reparse point.
bool IsPlainFolder(platform::FileSystem& files, const std::string& path);

// `folder` without its trailing "\", unless it is a drive root ("C:\").
std::string WithoutTrailingBackslash(const std::string& folder);

// Whether `file` is still where the scan found it, below `temp.folders`:
// its scanned folder still qualifies (IsFolderOfItsOwn, still a folder, and a
// reparse point only if it was one then), and every folder between it and the
// file is still a plain folder (IsPlainFolder). A folder swapped for a
// junction after the scan would send the deletion into the junction's target.
bool StillBelowItsScannedFolder(platform::FileSystem& files, const TempFiles& temp, const TempFile& file);

// Deletes the listed file at `path`. A plain file that is read-only has that
// attribute cleared just before a second try, and given back when that fails
// too (a file in use); a link is never changed, since its attributes are set
// on its target. True when the file is gone.
bool DeleteTempFile(platform::FileSystem& files, const std::string& path);

// The file's size in bytes; -1 when it cannot be opened for exclusive reading.
std::int64_t GetFileSize(platform::FileSystem& files, const std::string& path);

// Hands `take` the full path of every file below `folder` (a path ending in
// "\") whose extension equals `filter` ignoring ASCII case, or every file when
// `filter` is empty, in the order the walk meets them. Entries whose names do
// not name exactly themselves (NamesExactlyItself) are neither listed nor
// entered, and a folder is entered only when neither its listing nor its own
// attributes say it is a reparse point.
void CollectFiles(platform::FileSystem& files,
                  const std::string& folder,
                  const std::string& filter,
                  const std::function<void(std::string path)>& take);

// Appends the temporary, Windows temporary and prefetch files to `temp.files`,
// each with its size and the folder it was found below, leaving out a folder
// that is not a folder of its own; each walked folder is appended to
// `temp.folders`.
void ScanTempFiles(TempFiles& temp, platform::FileSystem& files);

}  // namespace autoclean
