#pragma once

#include <cstddef>
#include <string>

#include "platform/file_system.h"
#include "platform/registry.h"
#include "platform/system.h"

namespace autoclean {

// "YYYY-MM-DD HH-MM-SS".
std::string RestoreFolderName(const platform::LocalTime& time);

// "%APPDATA%\Veltrana\autoclean\Backup\", or empty when APPDATA does not
// expand to a path below a drive or share root.
std::string BackupFolderPath(platform::FileSystem& files);

// Makes `backup` and its missing parents, then a new folder below it named
// by `now` (RestoreFolderName; " (2)", " (3)", ... added while that name is
// taken, by a folder or a file), for RestoreFolder::Write; the folder, ending
// in "\", or empty when none can be made.
std::string MakeRestoreFolder(platform::FileSystem& files, const std::string& backup, const platform::LocalTime& now);

// The record, in the backup folder, of the restore folders a settle leaves
// as they stand (UnicodeFileText): one line each, "<folder name><TAB>" and why.
extern const char kUnsettledRecord[];

// Settles every restore folder below `backup` whose fix ended before its
// journal was gone (a kill, a power cut): the entry whose deletion was under
// way stays in its restore file only when it is gone now (the key or value
// no longer exists, the shortcut file is missing), since whatever is there is
// either what was copied or newer data that an import must not overwrite;
// then the folder is finished as a fix finishes it. One killed while it was
// written, before any deletion, is removed. One whose journal or copy cannot
// be read (cut short, garbage, locked) is left as it stands, and named in
// kUnsettledRecord unless it is named there already. Finished folders and
// those of older versions are not touched.
void SettleRestoreFolders(platform::FileSystem& files, platform::Registry& registry, const std::string& backup);

// The newest restore folder below `backup` (named as RestoreFolderName names
// them, with an optional " (N)"), ending in "\"; empty when there is none.
std::string NewestRestoreFolder(platform::FileSystem& files, const std::string& backup);

// How many restore folders are kept.
constexpr std::size_t kRestoreFoldersKept = 10;

// Removes, with what they hold, the restore folders below `backup` (those
// named as RestoreFolderName names them, with an optional " (N)") beyond the
// `keep` newest, but only those named older than `current`, the name of the
// folder this fix wrote (empty: none), which is always kept. Nothing else
// there is touched, and folder links inside are removed as links, never entered.
void RemoveOldRestoreFolders(platform::FileSystem& files,
                             const std::string& backup,
                             const std::string& current,
                             std::size_t keep = kRestoreFoldersKept);

}  // namespace autoclean
