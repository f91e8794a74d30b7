#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/registry.h"
#include "platform/system.h"

namespace autoclean {

// One thing the fix command is about to remove from the registry, as the
// registry file puts it back.
struct RegistryCopy {
  // Where the key really lives, as the registry file names it
  // ("HKEY_LOCAL_MACHINE\SOFTWARE\Wow6432Node\Vendor"; see RegistryFileKey).
  std::string key;
  bool wholeKey = false;  // an (empty) key, put back as a key; the rest is not used
  std::string name;       // the value's name; empty: the key's default value
  std::uint32_t type = platform::kRegSz;
  std::string data;  // every byte of the data as read, a string's NULs included
};

// Whether the registry file can hold `copy` so that importing it gives the same
// key, name and data back: a key below HKEY_LOCAL_MACHINE or HKEY_CURRENT_USER
// (not the root itself), and no line break or NUL in the key or the name.
bool CanBeWritten(const RegistryCopy& copy);

// The registry file that puts `copies` back, in the Unicode form the registry
// editor reads the same on every code page ("Windows Registry Editor Version
// 5.00", UTF-16LE after its byte-order mark, CRLF line ends), the program's
// Windows-1251 text converted by the code page's own table: one section per
// key in order of first appearance, "\" and """ escaped in names and texts,
// "@" for a default value, a string that is one line of text and its NUL as
// text, and every other value in its "hex(N):" form, which the registry editor
// reads byte for byte (a text type's UTF-16LE bytes, NULs included), so that a
// string with more after its first NUL, or without one, comes back as it was.
std::string RegistryFileText(const std::vector<RegistryCopy>& copies);

// "YYYY-MM-DD HH-MM-SS".
std::string RestoreFolderName(const platform::LocalTime& time);

// "%APPDATA%\Veltrana\autoclean\Backup\", or empty when APPDATA does not
// expand to a path below a drive or share root.
std::string BackupFolderPath(platform::FileSystem& files);

// What one fix copies before it removes anything: the shortcut files and the
// registry entries, written together into one new restore folder.
class RestoreFolder {
 public:
  // Takes the shortcut at `path` into the copy (once per path); false when the
  // path names no file.
  bool AddShortcut(const std::string& path);
  // False when the registry file cannot hold it (CanBeWritten).
  bool AddRegistry(const RegistryCopy& copy);
  bool Empty() const { return shortcuts_.empty() && registry_.empty(); }

  // Makes `backup` and its missing parents, then a new folder below it named
  // by `now`, and writes and flushes "registry.reg", "shortcuts\" with a
  // byte-exact copy of each shortcut and "shortcuts.txt" (one line per copy:
  // its name, a tab and the path it came from). True when all of it was
  // written; otherwise what was written is removed again.
  bool Write(platform::FileSystem& files, const std::string& backup, const platform::LocalTime& now);

  // The folder the last Write made, ending in "\"; empty when it made none.
  const std::string& Folder() const { return folder_; }
  // That folder's own name.
  std::string Name() const;

 private:
  struct Shortcut {
    std::string path;
    std::string copyName;
  };
  std::vector<Shortcut> shortcuts_;
  std::vector<RegistryCopy> registry_;
  std::string folder_;
};

// How many restore folders are kept.
constexpr std::size_t kRestoreFoldersKept = 10;

// Removes, with what they hold, the restore folders below `backup` (those
// named as RestoreFolderName names them, with an optional " (N)") beyond the
// `keep` newest, but only those named older than `current`, the name of the
// folder this fix wrote (empty: none), which is always kept. Nothing else
// there is touched, and folder links inside are removed as links, never entered.
void RemoveOldRestoreFolders(platform::FileSystem& files,
                             const std::string& backup,
                             const std::string& current,
                             std::size_t keep = kRestoreFoldersKept);

}  // namespace autoclean
