#pragma once

#include <cstdint>
#include <string>

#include "autoclean/main_window.h"
#include "platform/services.h"
#include "platform/registry.h"
#include "platform/shell_links.h"

namespace autoclean {

// What the shortcut scan reaches besides the services every procedure has.
struct ShortcutScanSeams {
  platform::Registry& registry;
  platform::ShellLinks& links;
  // Answers whether a shortcut's target exists. A 32-bit program on 64-bit
  // Windows hands in one that sees the file system as the native system does,
  // so that targets in the system folder are not taken for missing.
  platform::FileSystem& targets;
};

// Values the shortcut scan keeps for the program's lifetime.
struct ShortcutScanValues {
  std::int32_t BrokenShortcutCount = 0;  // raised by one per row of ShortcutFindings
};

// The current user's key that names the shell folders.
extern const char kShellFoldersKey[];

// The caption of every ShortcutFindings row.
extern const char kShortcutFindingCaption[];

// The target path of the shortcut file at `path`; empty when no such file exists
// or the shortcut has no file-system target. Raises what the shortcut object raises.
std::string ResolveShortcut(platform::FileSystem& files, platform::ShellLinks& links, const std::string& path);

// Lists the shortcut files of the quick-launch, desktop, programs and startup
// folders into ShortcutFileList and records those whose target exists neither as
// a file nor as a folder in ShortcutFindings, raising BrokenShortcutCount. A
// shell-folder value that is missing or empty leaves its folder out. A value that
// is not text raises RegistryError, which ends the scan.
void ScanShortcuts(MainWindow& window, platform::Services& services, const ShortcutScanSeams& seams, ShortcutScanValues& values);

}  // namespace autoclean
