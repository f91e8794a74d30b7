#pragma once

#include <string>

#include "platform/file_system.h"
#include "platform/win32/windows.h"

namespace platform {

// What a failed look at a path or a registry key says, by the error it failed
// with: only the errors that mean nothing is there (no such file, path or key,
// no drive, no medium, a drive or share that is not available, a key deleted)
// make it missing; anything else (access denied, a sharing violation, a name
// the system rejects) leaves it unknown.
Presence PresenceAfterFailure(DWORD error);

// Present when an entry that is not a directory matches `path` (wildcards in
// the last element match as in find-first), Missing when only directories do,
// else as the failure says; Unknown for a path longer than the usual form
// takes (UsualPath): it is asked as a program that names it would ask. The
// caller keeps the system's critical-error prompt off while it looks.
Presence FindFilePresence(const std::string& path);

}  // namespace platform
