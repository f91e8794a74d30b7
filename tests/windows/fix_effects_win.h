#pragma once

// What the suites that run the cleaner's fix look at around it: drive C listed
// before and after, the newest restore folder the fix wrote, and the system's
// registry editor and other programs run to their end.

#include <set>
#include <string>

namespace wintest {

// The whole file at `path` as bytes; empty when it cannot be read.
std::string ReadWhole(const std::string& path);

// Runs `commandLine` with its output and errors into the file `output` (when
// given) and waits up to a minute for it; its exit code, or -1 when it did not start.
long RunAndWait(std::string commandLine, const std::string& output = std::string());

// The registry editor in the Windows folder.
std::string Regedit();

// The text of a registry file the cleaner wrote (UTF-16LE after its
// byte-order mark) in Windows-1251; the bytes as they are when they are not
// such a file (no byte-order mark, or a character Windows-1251 lacks).
std::string RegistryFileTextOf(const std::string& bytes);

// Imports the registry file `file` with "regedit /s"; true when the editor ended with code 0.
bool ImportWithRegedit(const std::string& file);

// The cleaner's restore folders' folder, "%APPDATA%\Veltrana\autoclean\Backup\".
std::string BackupFolder();

// The restore folder the last fix wrote (the one named latest), ending in "\";
// empty when there is none, and `problem` then says why.
std::string NewestRestoreFolder(std::string& problem);

// Whether the drive listing keeps the cleaner's folder below %APPDATA%, where a fix writes its restore folder.
enum class RestoreFolders { Listed, LeftOut };

// Every file and folder of drive C as WideListing gives them, but for the
// screenshots the harness writes while a program runs and, with
// RestoreFolders::LeftOut, the cleaner's folder below %APPDATA%.
std::set<std::string> DriveListing(RestoreFolders restore);

// Removes from a listing the ".desktop" files, which Wine's menu builder
// writes beside a shortcut in its own time.
void LeaveOutMenuEntries(std::set<std::string>& lines);

}  // namespace wintest
