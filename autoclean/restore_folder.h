#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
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

// `text` (the program's text, CRLF line ends) in the Unicode form of the
// restore folder's files: a byte-order mark, then UTF-16LE by the code page's
// own table.
std::string UnicodeFileText(const std::string& text);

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

// The copies a registry file written by RegistryFileText puts back, read
// from its bytes, in the order of the file: each key's values, and a key
// without values as a copy of its own (wholeKey). Nothing unless the file is
// exactly what RegistryFileText makes of them, byte for byte, and every key
// can be written (CanBeWritten) and has no component "." or "..": the file
// may have been changed by anyone, and only what it says exactly is put back.
std::optional<std::vector<RegistryCopy>> ParseRegistryFile(const std::string& bytes);

// One line of a restore folder's "shortcuts.txt": the copy's name in
// "shortcuts\" and the path the shortcut was removed from.
struct ShortcutCopy {
  std::string copyName;
  std::string path;
};

// The lines of "shortcuts.txt", each "<copy name><TAB><path>" and CRLF.
// Nothing unless every line is so: a copy name that is a plain file name (no
// path separator, no "." or ".." nor a name Windows would shorten), and a full
// path on a drive or share whose folder has no "." or ".." component.
std::optional<std::vector<ShortcutCopy>> ParseShortcutList(const std::string& text);

// Writes `bytes` beside `path` and moves them over it in one step, so that a
// kill leaves either the old file or the new one; true when it was moved.
bool ReplaceFile(platform::FileSystem& files, const std::string& path, const std::string& bytes);

// "YYYY-MM-DD HH-MM-SS".
std::string RestoreFolderName(const platform::LocalTime& time);

// "%APPDATA%\Veltrana\autoclean\Backup\", or empty when APPDATA does not
// expand to a path below a drive or share root.
std::string BackupFolderPath(platform::FileSystem& files);

// The restore folder of one fix. Before the first deletion it holds, flushed
// and closed, a copy of everything that may be removed: "fix-copy.txt" (every
// entry, in a form no import reads) and "shortcuts\" (each shortcut byte for
// byte). What a user restores from, "registry.reg" and "shortcuts.txt" (one
// line per copy: its name, a tab and the path it came from), holds only what
// was removed and the one entry whose deletion is under way; "fix-journal.txt"
// names those, so that the next start can settle that one entry after a kill
// (SettleRestoreFolders). Each of the three is written beside itself and moved
// over in one step, so a kill leaves it whole. When the fix ends, the two
// files hold exactly what was removed, and the copy and the journal go.
class RestoreFolder {
 public:
  // Takes the shortcut at `path` into the copy (once per path); its number,
  // or nothing when the path names no file.
  std::optional<std::size_t> AddShortcut(const std::string& path);
  // Its number; nothing when the registry file cannot hold it (CanBeWritten).
  std::optional<std::size_t> AddRegistry(const RegistryCopy& copy);
  bool Empty() const { return items_.empty(); }

  // Makes `backup` and its missing parents, then a new folder below it named
  // by `now` (" (2)", " (3)", ... added while that name is taken), and writes the copy of everything added, an empty
  // "registry.reg" and "shortcuts.txt", and the journal last. True when all of it was written; otherwise what was
  // written is removed again.
  bool Write(platform::FileSystem& files, const std::string& backup, const platform::LocalTime& now);

  // Just before the deletion of entry `id`: the journal marks it as under way
  // and its restore file comes to hold it. False when either cannot be
  // written, or the entry is not waiting for its deletion: it is not deleted then.
  bool Begin(platform::FileSystem& files, std::size_t id);
  // Just after it: when nothing was removed, the restore file and the journal
  // no longer name it.
  void End(platform::FileSystem& files, std::size_t id, bool removed);
  // The fix is over: the restore files are written once more with exactly what
  // was removed (no shortcut list nor folder when no shortcut was), the
  // copies of shortcuts that stayed go, then the copy and the journal. When a
  // restore file cannot be written, the copy and the journal stay as they
  // are, for the next start to finish the folder; true when it is finished.
  bool Finish(platform::FileSystem& files);
  // Writes `text` as the folder's "report.txt" (UnicodeFileText), the record
  // of what the fix removed and left; nothing when no folder was made.
  void WriteRecord(platform::FileSystem& files, const std::string& text) const;

  // The folder the last Write made, ending in "\"; empty when it made none.
  const std::string& Folder() const { return folder_; }
  // That folder's own name.
  std::string Name() const;

  // The restore folder `folder` (ending in "\") as its copy and journal left
  // it; nothing when either cannot be read.
  static std::optional<RestoreFolder> Load(platform::FileSystem& files, const std::string& folder);
  // The entry under way as the journal names it, if any, and its copy.
  std::optional<std::size_t> UnderWay() const;
  bool IsShortcut(std::size_t id) const { return items_.at(id).shortcut; }
  const RegistryCopy& Registry(std::size_t id) const { return registry_.at(items_.at(id).index); }
  const std::string& ShortcutPath(std::size_t id) const { return shortcuts_.at(items_.at(id).index).path; }

 private:
  struct Shortcut {
    std::string path;
    std::string copyName;
  };
  enum class State { Copied, UnderWay, Removed };
  struct Item {
    bool shortcut;
    std::size_t index;  // in shortcuts_ or registry_
    State state = State::Copied;
  };

  std::string CopyText() const;
  std::string JournalText() const;
  std::string RegistryText() const;
  std::string ShortcutList() const;
  // Rewrites the journal and the restore file of the kind of `item`.
  bool WriteState(platform::FileSystem& files, const Item& item) const;

  std::vector<Shortcut> shortcuts_;
  std::vector<RegistryCopy> registry_;
  std::vector<Item> items_;
  std::string folder_;
};

// Settles every restore folder below `backup` whose fix ended before its
// journal was gone (a kill, a power cut): the entry whose deletion was under
// way stays in its restore file only when it is gone now (the key or value
// no longer exists, the shortcut file is missing), since whatever is there is
// either what was copied or newer data that an import must not overwrite;
// then the folder is finished as a fix finishes it. One killed while it was
// written, before any deletion, is removed. Finished folders and those of
// older versions are not touched.
void SettleRestoreFolders(platform::FileSystem& files, platform::Registry& registry, const std::string& backup);

// The newest restore folder below `backup` (named as RestoreFolderName names
// them, with an optional " (N)"), ending in "\"; empty when there is none.
std::string NewestRestoreFolder(platform::FileSystem& files, const std::string& backup);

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
