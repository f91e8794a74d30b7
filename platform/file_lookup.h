#pragma once

#include <string>

#include "platform/file_system.h"

namespace platform {

// The one question a program that never changes a file puts to the file
// system. Paths are single-byte Windows-1251 text; it never throws.
class FileLookup {
 public:
  virtual ~FileLookup() = default;

  // As FileSystem::FindFile: Present when an entry that is not a directory
  // matches `path` (wildcards in the last element match as in find-first),
  // Missing when nothing or only directories do, Unknown when the system
  // will not let us look.
  virtual Presence FindFile(const std::string& path) = 0;
};

}  // namespace platform
