#pragma once

#include "autoclean/main_window.h"
#include "platform/services.h"
#include "platform/registry.h"

namespace autoclean {

// The closing message of the fix command.
extern const char kFixDoneMessage[];

// "Устранить проблемы": deletes every broken shortcut file, every listed
// temporary file and every registry finding, empties RegistryFindings, shows the
// closing message and ends the program. Failed deletions go unreported. An error
// raised by a registry row ends the command there, leaving the program running
// and Button2 enabled again. Button2 is disabled while the command runs, and a
// call while it is disabled does nothing, so the command never runs inside itself.
void Button2Click(MainWindow& window, platform::Services& services, platform::Registry& registry);

}  // namespace autoclean
