#pragma once

#include <string>

#include "platform/shell_links.h"

namespace platform {

// The shell's shortcut object (CLSID_ShellLink through IPersistFile and
// IShellLinkW), its target converted in wide_text_win.h.
// The calling thread must have initialised COM.
class Win32ShellLinks : public ShellLinks {
 public:
  ShortcutTarget TargetPath(const std::string& path) override;
};

}  // namespace platform
