#pragma once

#include <string>

#include "autoclean/file_reference.h"
#include "autoclean/main_window.h"
#include "platform/registry.h"
#include "platform/services.h"
#include "platform/shell_links.h"

namespace autoclean {

// The closing message of the fix command when every problem was removed.
extern const char kFixDoneMessage[];

// The closing message when `left` broken shortcuts and registry findings could
// not be removed (0: kFixDoneMessage).
std::string FixClosingMessage(int left);

// What the fix command reaches besides the services: the registry, and what it
// needs to test a finding again just before deleting it.
struct FixSeams {
  platform::Registry& registry;
  platform::ShellLinks& links;
  // Where file references and shortcut targets are looked for, as the scans look.
  FileViews files;
};

// "Устранить проблемы": deletes every broken shortcut file, every listed
// temporary file (a read-only one too, DeleteTempFile) and every registry
// finding, empties RegistryFindings, shows the closing message and ends the
// program. Each shortcut and registry row is tested again just before its
// deletion, and left alone when it no longer qualifies: the key or value is
// gone, or its data or type changed. A row that cannot be tested again (its
// key does not open for its rights, or for any reason but that it is gone) is
// left too, and counted. The closing message counts those, and the rows whose
// deletion failed or that had no copy. Before the first deletion a restore
// folder (RestoreFolder) receives a copy of every shortcut and registry entry
// that still qualifies; a row without its copy there is not deleted, so a
// restore folder that cannot be written leaves every shortcut and registry
// finding in place. Each deletion is preceded by its entry's line in the
// restore file and followed by its removal when nothing was deleted, and the
// fix ends with the restore files holding exactly what was removed. A
// registry entry is copied as the key its deletion opens shows it, under the
// name of the hive where that key really lives (not always the root the row
// names: the classes root is two hives, and the 32-bit view redirects and
// shares keys); one whose home cannot be named, or whose text the code page
// cannot hold, has no copy. The deletion then acts only on that same key and
// on exactly the bytes copied. After a fix with nothing left, only the newest
// restore folders are kept. An error raised by a registry row ends the
// command there, leaving the program running and Button2 enabled again.
// Button2 is disabled while the command runs, and a call while it is disabled
// does nothing, so the command never runs inside itself.
void Button2Click(MainWindow& window, platform::Services& services, const FixSeams& seams);

}  // namespace autoclean
