#pragma once

#include <optional>
#include <string>

#include "autoclean/cleaner_services.h"
#include "autoclean/findings.h"
#include "platform/file_system.h"
#include "platform/shell_links.h"

namespace autoclean {

// The current user's key that names the shell folders.
extern const char kShellFoldersKey[];

// The target of the shortcut file at `path`; an empty path when no such file
// exists or the shortcut has no file-system target. Raises what the shortcut
// object raises.
platform::ShortcutTarget ResolveShortcut(platform::FileSystem& files,
                                         platform::ShellLinks& links,
                                         const std::string& path);

// The target of the shortcut file at `path` (in `cleaner.files`) when the
// shortcut is broken: it resolves to a target that is exact and is neither a
// file nor a folder in any of `cleaner.views`. Nothing for a shortcut file
// that is gone, or that resolves to nothing or to a look-alike of a Unicode
// target. Raises what the shortcut object raises.
std::optional<std::string> MissingShortcutTarget(const CleanerServices& cleaner, const std::string& path);

// Whether the shortcut file at `path` is broken (MissingShortcutTarget).
bool IsBrokenShortcut(const CleanerServices& cleaner, const std::string& path);

// Lists the shortcut files of the quick-launch, desktop, programs and startup
// folders into `shortcuts.files` and those whose target exists neither as a
// file nor as a folder into `shortcuts.broken`, emptying each list just before
// it is filled. A shell-folder value that is missing or empty leaves its folder
// out. A value that is not text raises RegistryError, which ends the scan.
void ScanShortcuts(Shortcuts& shortcuts, const CleanerServices& cleaner);

}  // namespace autoclean
