#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/shell_links.h"

namespace fake {

// Shortcut files known by path (ASCII case ignored, as file names are). A path
// that was never added does not load and yields an empty target.
class FakeShellLinks : public platform::ShellLinks {
 public:
  // The shortcut at `path` points at `target` (empty: not a file-system object);
  // not `exact` when `target` is the look-alike of a Unicode path.
  void Add(const std::string& path, const std::string& target, bool exact = true);
  // Loading the shortcut at `path` raises ShellLinkError, as when the object is missing.
  void Fail(const std::string& path);

  // Paths asked of TargetPath, in order.
  std::vector<std::string> resolved;

  platform::ShortcutTarget TargetPath(const std::string& path) override;

 private:
  struct Link {
    std::string target;
    bool exact = true;
    bool fails = false;
  };
  std::map<std::string, Link> links_;  // by ASCII lower-cased path
};

}  // namespace fake
