#pragma once

#include "autoclean/file_reference.h"
#include "platform/registry.h"
#include "platform/services.h"
#include "platform/shell_links.h"

namespace autoclean {

// Everything the cleaner's procedures work through, handed to each of them
// whole: the platform's interfaces and the views in which files are looked
// for. The window and a run from the command line make the same one; the
// program's entry (or a test) owns what it refers to, for longer than any
// procedure given it runs.
//
// What belongs to one window or one run rather than to the cleaner is given
// to that window or run beside it: the dispatcher that hands a scan's changes
// to its thread (the one who waits for the scan closes it), the window
// layer's own application object, and whether this start may settle restore
// folders (only the cleaner that holds the one-at-a-time lock). The registry
// scan's thread gets only the registry and the views, so that nothing run on
// it can reach a window, a dialog or the application.
struct CleanerServices : platform::Services {
  // The whole registry the scans read and the fix deletes from.
  platform::Registry& registry;
  platform::ShellLinks& shellLinks;
  // Where file references and shortcut targets are looked for; in the program
  // its own view is `files`.
  FileViews views;
};

}  // namespace autoclean
