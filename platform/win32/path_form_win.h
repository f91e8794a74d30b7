#pragma once

#include <optional>
#include <string>

namespace platform {

// The two forms in which the file system hands a Windows-1251 path to the W
// calls: where the file system draws the line between them is said in
// file_system_win.cpp.

// The path as a program that names it in the usual way reaches it: in UTF-16
// as it stands, left to Windows' own reading ("C:\dir.\app.exe" opens
// "C:\dir\app.exe"). Nothing when it is longer than MAX_PATH characters,
// which the ANSI calls refused before they looked.
std::optional<std::wstring> UsualPath(const std::string& path);

// The same place, reached however long the path is. A path too long for the
// usual form is first read by Windows' own rules (GetFullPathNameW: made
// full, "/" taken for "\", "." and ".." resolved, the trailing dots and
// spaces that an open drops dropped) and then given in the "\\?\" form, which
// takes it as it stands; a shorter one is the usual path. So the form never
// changes what a path names, only how long it may be.
std::wstring ReachablePath(const std::string& path);

}  // namespace platform
