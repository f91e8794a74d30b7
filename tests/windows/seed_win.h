#pragma once

// The state an end-to-end test lays out before it starts a program, and the
// listings it compares afterwards: registry keys and values written through
// the registry functions, shortcuts written through the shell's link object,
// and folder and registry trees read back as sets of text lines.

#include <set>
#include <string>

#include "platform/win32/windows.h"

namespace wintest {

// COM initialised on this thread as a single-threaded apartment for the
// object's lifetime.
class ComApartment {
 public:
  ComApartment();
  ~ComApartment();
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;
  bool Initialised() const { return initialised_; }

 private:
  bool initialised_;
};

// Creates the key `path` below `root` with every missing key above it and sets
// no value, not even the default one. True when the key exists afterwards.
bool CreateKey(HKEY root, const std::string& path);

// Sets the value `name` ("" for the default value) of the key `path` below
// `root`, creating the key, to `data` with the type `type` (REG_SZ or
// REG_EXPAND_SZ). True on success.
bool SetStringValue(HKEY root,
                    const std::string& path,
                    const std::string& name,
                    const std::string& data,
                    DWORD type = REG_SZ);

// Whether the key `path` below `root` opens for reading.
bool KeyExists(HKEY root, const std::string& path);

// Deletes the key `path` below `root` with everything below it; true when it
// is gone afterwards.
bool DeleteKeyTree(HKEY root, const std::string& path);

// Writes a shortcut at `link` whose target is `target` (through IShellLinkW and
// IPersistFile::Save; COM must be initialised on this thread).
bool WriteShortcut(const std::string& link, const std::string& target);

// The same by UTF-16 names, for names Windows-1251 cannot hold.
bool WriteShortcut(const std::wstring& link, const std::wstring& target);

// The target of the shortcut WriteShortcutMadeUnder1251 writes.
constexpr char kTargetOfShortcutMadeUnder1251[] = "C:\\Программы\\Нет\\прог.exe";
// Writes at `link` the bytes of a shortcut to kTargetOfShortcutMadeUnder1251
// as Wine writes one under the Russian code page (1251), whatever the code
// page now: its path in that code page's bytes, its item list with both
// those and the Unicode names. The target and its folders were removed after.
bool WriteShortcutMadeUnder1251(const std::string& link);

// The folder paths the cleaner reads from the current user's "Shell Folders"
// key, each ending in "\"; empty when the value is missing.
struct ShellFolders {
  std::string desktop, programs, startup, quickLaunch;
};
ShellFolders ReadShellFolders();

// One line per key and per value of the tree at `path` below `root`, the key
// itself included: "<rootName>\<path>" for a key, and
// "<rootName>\<path> [<value name>] <type> <data>" for a value. Empty when the
// key does not exist. `view` (KEY_WOW64_32KEY or KEY_WOW64_64KEY) picks the
// view of the registry the tree and every key below it are opened in; 0 is
// this program's own.
std::set<std::string> RegistryListing(HKEY root, const std::string& rootName, const std::string& path, REGSAM view = 0);

// One line per file and per folder below `folder` (a full path ending in "\"),
// the folder itself included; folders end in "\". Empty when it does not exist.
std::set<std::string> FolderListing(const std::string& folder);

// Keys below HKLM\SOFTWARE\VeltranaPadding with a live file reference each,
// for tests that need the registry scan's machine pass to last seconds: the
// 32-bit view of HKLM\SOFTWARE that a booted prefix holds is walked in well
// under one. Written in this program's view, which is the cleaner's (both are
// of one build); removed again when the object goes.
class MachineKeyPadding {
 public:
  explicit MachineKeyPadding(int keys = 15000);
  ~MachineKeyPadding();
  MachineKeyPadding(const MachineKeyPadding&) = delete;
  MachineKeyPadding& operator=(const MachineKeyPadding&) = delete;

  // Empty when every key was written, else what failed.
  const std::string& Problem() const { return problem_; }

 private:
  std::string problem_;
};

// What differs between the listings, one line each, "missing: ..." for lines
// of `expected` not in `actual` and "unexpected: ..." for the reverse; empty
// when they are equal.
std::string ListingDifference(const std::set<std::string>& expected, const std::set<std::string>& actual);

}  // namespace wintest
