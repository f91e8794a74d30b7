#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "autoclean/registry_file.h"
#include "platform/file_system.h"

namespace autoclean {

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

// The files of a fix under way, which no import reads: while both are there
// the fix has not ended.
extern const char kFixCopy[];
extern const char kFixJournal[];
// The record of what a fix removed and left.
extern const char kFixRecord[];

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
  // What one entry puts back: a shortcut file or a registry key or value.
  using Copy = std::variant<ShortcutCopy, RegistryCopy>;

  // Takes the shortcut at `path` into the copy (once per path); its number,
  // or nothing when the path names no file.
  std::optional<std::size_t> AddShortcut(const std::string& path);
  // Its number; nothing when the registry file cannot hold it (CanBeWritten).
  std::optional<std::size_t> AddRegistry(const RegistryCopy& copy);
  bool Empty() const { return entries_.empty(); }

  // Writes into `folder` (ending in "\"), a new and empty folder
  // (MakeRestoreFolder), the copy of everything added, an empty
  // "registry.reg" and "shortcuts.txt", and the journal last. True when all of
  // it was written; otherwise the folder and what was written are removed
  // again. False for an empty `folder`.
  bool Write(platform::FileSystem& files, const std::string& folder);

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
  const Copy& CopyOf(std::size_t id) const { return entries_.at(id).copy; }

 private:
  enum class State { Copied, UnderWay, Removed };
  struct Entry {
    Copy copy;
    State state = State::Copied;
  };

  std::string CopyText() const;
  std::string JournalText() const;
  std::string RegistryText() const;
  std::string ShortcutList() const;
  // Rewrites the journal and the restore file of the kind of `entry`.
  bool WriteState(platform::FileSystem& files, const Entry& entry) const;

  std::vector<Entry> entries_;
  std::string folder_;
};

}  // namespace autoclean
