#pragma once

#include <string>

namespace platform {

// The path a 32-bit program on 64-bit Windows reaches when it names `path`:
// the WOW64 file-system redirection leads what lies below the system folder
// `system32` (as "C:\Windows\system32") into `wow64` (as
// "C:\Windows\SysWOW64"), all but the few subfolders that both kinds of
// program share. Letter case does not count. Any other path is itself.
std::string Wow64Redirected(const std::string& path, const std::string& system32, const std::string& wow64);

}  // namespace platform
