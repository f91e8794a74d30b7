#pragma once

#include <string>

#include "platform/file_lookup.h"

namespace platform {

// Existence tests through find-first, and nothing else of the file system: a
// program that only looks links no call that writes or deletes. For a program
// of one thread: the system's critical-error prompt ("There is no disk in the
// drive") is off for the whole process while it looks.
class Win32FileLookup : public FileLookup {
 public:
  Presence FindFile(const std::string& path) override;
};

}  // namespace platform
