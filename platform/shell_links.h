#pragma once

#include <functional>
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

// Whether `linkPath`, a shortcut's path as the machine's code page gave it,
// is the item list's Unicode path `itemsPath` with stand-ins for text the
// code page could not convert, and is not that path itself. Every character
// up to U+007F is the same in both, in the same places; where `itemsPath`
// has a run of characters beyond it, `linkPath` has a run of them or of "?"
// (of any length: a code page of several bytes to a character splits and
// joins them), which differs only when it holds a mark of text that could
// not be converted ("?", U+FFFD) or `codePageHolds` says the machine's code
// page cannot hold the item list's run, so that nothing there could be it (a
// link written under another code page, read as this one). Any other
// difference, a share for a drive included, is another path.
bool StandsInFor(const std::wstring& linkPath,
                 const std::wstring& itemsPath,
                 const std::function<bool(const std::wstring&)>& codePageHolds);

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
