#pragma once

#include <stdexcept>
#include <string>

namespace platform {

// Raised when the shell's shortcut object cannot be made or lacks an interface.
class ShellLinkError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A shortcut's target in Windows-1251.
struct ShortcutTarget {
  std::string path;
  // Whether `path` is exactly the target's Unicode path. A target Windows-1251
  // cannot hold ("C:\Résumé.txt") is given as shown, "?" for each character
  // it lacks, and names no file.
  bool exact = true;
};

// The shell's shortcut (.lnk) object.
class ShellLinks {
 public:
  virtual ~ShellLinks() = default;

  // The file-system target of the shortcut file at `path`, UNC form preferred,
  // up to the platform's maximum path length; an empty path when the file does
  // not load as a shortcut or its target is not a file-system object. Raises
  // ShellLinkError for failures of the shortcut object itself.
  virtual ShortcutTarget TargetPath(const std::string& path) = 0;
};

}  // namespace platform
