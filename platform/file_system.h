#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace platform {

// Attribute bits as the platform reports them.
enum FileAttribute : std::uint32_t {
  kAttrReadOnly = 0x1,
  kAttrHidden = 0x2,
  kAttrSystem = 0x4,
  kAttrDirectory = 0x10,
  kAttrArchive = 0x20,
  kAttrReparsePoint = 0x400,
};

struct DirectoryEntry {
  std::string name;
  std::uint32_t attributes = 0;
  // Whether `name` is exactly the entry's own name. A name Windows-1251
  // cannot hold ("Café", "ａ") has no text that names it: it is listed as
  // shown, "?" for each character the code page lacks, and is never a name to
  // use.
  bool exact = true;

  bool IsDirectory() const { return (attributes & kAttrDirectory) != 0; }
  bool IsReparsePoint() const { return (attributes & kAttrReparsePoint) != 0; }
};

// What an existence test found. Only a clear "not there" (no such file or
// path, no volume, a drive or share that is not available) is Missing; a test
// that cannot look (access denied, a sharing violation, a name the system
// rejects) is Unknown, which a caller about to delete must take as present.
enum class Presence { Missing, Present, Unknown };

// The longest path the existence tests look at: what a program that names a
// path in the usual way can open.
constexpr std::size_t kLongestUsualPath = 260;

// The file-system operations the scans and the fix command need. Paths are
// single-byte Windows-1251 text; no operation throws. The existence tests
// (FindDirectory, FindFile) answer for paths other programs read and open
// (registry values, shortcut targets) and take them as such a program would;
// every other call reaches the paths the walks build however long they are.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Calls `visit` for every entry matching `pattern` (a folder followed by a
  // wildcard name), hidden and system entries included, in the order the file
  // system returns them, each flagged when its listed name is not exact. The
  // enumeration stays open while `visit` runs, so a visitor may walk a
  // subfolder before the next entry is read. Does nothing when the pattern
  // cannot be enumerated.
  virtual void ForEachEntry(const std::string& pattern, const std::function<void(const DirectoryEntry&)>& visit) = 0;

  // Present when the attributes of `path` can be read and include the
  // directory bit, Missing when they can be read and do not. Unknown for a
  // path longer than kLongestUsualPath.
  virtual Presence FindDirectory(const std::string& path) = 0;

  // Present when an entry that is not a directory matches `path` (wildcards in
  // the last element match as in find-first), Missing when only directories
  // do. Unknown for a path longer than kLongestUsualPath.
  virtual Presence FindFile(const std::string& path) = 0;

  // The attributes of `path` itself (a folder link's own, not its target's);
  // nullopt when they cannot be read.
  virtual std::optional<std::uint32_t> Attributes(const std::string& path) = 0;

  bool DirectoryExists(const std::string& path) { return FindDirectory(path) == Presence::Present; }
  bool FileExists(const std::string& path) { return FindFile(path) == Presence::Present; }

  // The size in bytes of the file at `path`, opened for reading with no sharing
  // allowed; -1 when that open fails (typically: another process has it open).
  virtual std::int64_t ExclusiveFileSize(const std::string& path) = 0;

  // Deletes one file; true on success.
  virtual bool DeleteFile(const std::string& path) = 0;

  // Sets the attributes of the file `path` (0: none of them); the directory
  // and reparse-point bits are not set this way. True on success.
  virtual bool SetAttributes(const std::string& path, std::uint32_t attributes) = 0;

  // Makes the folder `path` (its parent must exist); true only when this call
  // made it, false when it was there already or cannot be made.
  virtual bool CreateFolder(const std::string& path) = 0;

  // Removes the empty folder `path`, or a folder link itself; true on success.
  virtual bool RemoveFolder(const std::string& path) = 0;

  // Writes `bytes` into a new file at `path` and flushes it to the disk; true
  // when all of it was written and flushed. A file already at `path` is left
  // alone and the call fails; a file it could not finish is deleted again.
  virtual bool WriteNewFile(const std::string& path, const std::string& bytes) = 0;

  // Copies the file at `from` byte for byte into a new file at `to`, as
  // WriteNewFile writes one.
  virtual bool CopyToNewFile(const std::string& from, const std::string& to) = 0;

  // Moves the file `from` over the file `to` (or to where none is yet) in one
  // step, and waits until the move is on the disk: whatever happens meanwhile,
  // `to` is then wholly its old file or wholly the new one. True on success.
  virtual bool MoveOver(const std::string& from, const std::string& to) = 0;

  // Every byte of the file `path`; nullopt when it cannot be read.
  virtual std::optional<std::string> ReadWholeFile(const std::string& path) = 0;

  // `text` with %NAME% references to set environment variables replaced; an
  // unset variable stays as written. Never truncated.
  virtual std::string ExpandEnvironmentStrings(const std::string& text) = 0;

  // The Windows folder, without a trailing backslash (as the platform reports it).
  virtual std::string WindowsDirectory() = 0;

  // The serial number of the volume mounted at `root` ("C:\"), or 0 when there is
  // none or it cannot be asked. Never shows a system prompt.
  virtual std::uint32_t VolumeSerial(const std::string& root) = 0;
};

}  // namespace platform
