#pragma once

#include <optional>
#include <string>

#include "platform/file_system.h"
#include "platform/registry.h"

namespace autoclean {

// The exit codes of a restore.
constexpr int kRestoreComplete = 0;  // everything the fix removed is back
constexpr int kRestorePartial = 1;   // something was left: its place is taken, or it cannot be written
constexpr int kRestoreNoFolder = 2;  // the folder cannot be read or is not a restore folder; nothing changed

// What a restore came to: the program's exit code and one line for the
// console it was started from.
struct RestoreOutcome {
  int exitCode = kRestoreNoFolder;
  std::string consoleLine;
};

// The name of the restore's own record in the restore folder.
extern const char kRestoreRecord[];

// Puts back what one fix removed, from its restore folder `folder` (without
// it: the newest below BackupFolderPath), once the unfinished folders there
// are settled as the start settles them (SettleRestoreFolders). Every
// registry value and key of "registry.reg" and every shortcut of
// "shortcuts.txt" goes back where it was removed from, byte for byte: a key
// where it really lives (the 64-bit view's name of it), a shortcut from the
// folder's own "shortcuts\" copy to the path the list names. Nothing is ever
// overwritten: an entry whose place holds other data now (a value of that
// name with other bytes or of another type, a file at that path) is left as it
// stands, and one whose place holds exactly its data counts as given back, so
// a second restore of a folder changes nothing. Each entry left, taken or not
// written, is a line of kRestoreRecord in the folder (UTF-16LE, as the
// registry file), which is removed when nothing was left. Both files are read
// and checked whole before anything is written: one that is not exactly as the
// fix wrote it changes nothing.
RestoreOutcome RestoreFromFolder(platform::FileSystem& files,
                                 platform::Registry& registry,
                                 const std::optional<std::string>& folder);

}  // namespace autoclean
