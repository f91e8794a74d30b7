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

// The same place, reached however long the path is: ReachableForm
// (path_form.h) with GetFullPathNameW as Windows' reading of a long path.
std::wstring ReachablePath(const std::string& path);

}  // namespace platform
