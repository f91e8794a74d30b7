#pragma once

#include <string>

#include "platform/file_system.h"

namespace autoclean {

// Writes `bytes` beside `path` (as "<path>.new") and moves them over it in one
// step, so that a kill leaves either the old file or the new one; true when it
// was moved. Every file the cleaner rewrites is written this way.
bool ReplaceFile(platform::FileSystem& files, const std::string& path, const std::string& bytes);

// Makes `folder` (ending in "\") and its missing parents below its drive or
// share root; true when it is a folder then.
bool MakeFolders(platform::FileSystem& files, const std::string& folder);

// Removes the file `path`; true when none is there then.
bool RemoveFile(platform::FileSystem& files, const std::string& path);

// Removes the folder `folder` (ending in "\") with everything in it; links to
// other folders are removed, not entered, and an entry whose listed name does
// not name exactly itself is left, so the folder stays too.
void RemoveTree(platform::FileSystem& files, const std::string& folder);

}  // namespace autoclean
