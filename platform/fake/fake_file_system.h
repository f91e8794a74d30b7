#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/proxy_file_system.h"

namespace fake {

// An in-memory file system with Windows semantics where the procedures rely on
// them: case-insensitive names, "." and ".." listed first in every folder that
// is not a drive root, entries listed in the order they were made, a locked
// file that cannot be opened exclusively nor deleted, read-only files that
// cannot be deleted, trailing dots of path components dropped ("b.\x" reaches
// "b\x") and trailing spaces of the last one, a server name alone ("\\server")
// that is no folder, folder links whose paths lead into their target, and
// existence tests that do not look past kLongestUsualPath.
// The current drive is C:. What the tests set up (AddFolder, AddFile, ...) is
// named as written, as the wide "\\?\" calls would name it.
class FakeFileSystem : public platform::FileSystem {
 public:
  // Adds a drive ("C") with a volume serial; paths on other drives do not exist.
  void AddVolume(char letter, std::uint32_t serial);
  // Makes a folder and its missing parents.
  void AddFolder(const std::string& path, std::uint32_t attributes = platform::kAttrDirectory);
  // Makes a file (and its missing parent folders).
  void AddFile(const std::string& path, std::int64_t size = 0, std::uint32_t attributes = platform::kAttrArchive);
  // A locked file is held open by another process.
  void Lock(const std::string& path, bool locked = true);
  // Existence tests of `path` and of everything below it cannot look (access denied).
  void Deny(const std::string& path);
  // The entry at `path` stands for one whose Unicode name the code page cannot
  // hold: it is enumerated as `listed` (its name as shown, "Café" as
  // "Caf?"), flagged as not exact, and is not reached by that name.
  void ListAs(const std::string& path, const std::string& listed);
  // Makes `path` a folder link (a junction) to the folder `target`, in place of
  // whatever was at `path`: paths through it lead into `target`, while the
  // link itself is listed and read as a reparse point.
  void MakeLink(const std::string& path, const std::string& target);
  // Folders and files cannot be made, written or removed at `path` or below it.
  void DenyWrites(const std::string& path);
  // The file's bytes (also its size); empty for a file made by AddFile.
  void SetContents(const std::string& path, const std::string& bytes);
  std::string Contents(const std::string& path) const;
  void SetEnvironment(const std::string& name, const std::string& value);
  void UnsetEnvironment(const std::string& name);
  void SetWindowsDirectory(const std::string& path) { windows_ = path; }

  bool Exists(const std::string& path) const;
  bool Denied(const std::string& path) const;
  // Every file and folder below `root`, in enumeration order, as full paths.
  std::vector<std::string> List(const std::string& root) const;

  // Paths asked of VolumeSerial, FileExists and DirectoryExists, in order.
  std::vector<std::string> queries;

  void ForEachEntry(const std::string& pattern,
                    const std::function<void(const platform::DirectoryEntry&)>& visit) override;
  platform::Presence FindDirectory(const std::string& path) override;
  platform::Presence FindFile(const std::string& path) override;
  std::optional<std::uint32_t> Attributes(const std::string& path) override;
  std::int64_t ExclusiveFileSize(const std::string& path) override;
  bool DeleteFile(const std::string& path) override;
  bool SetAttributes(const std::string& path, std::uint32_t attributes) override;
  bool CreateFolder(const std::string& path) override;
  bool RemoveFolder(const std::string& path) override;
  bool WriteNewFile(const std::string& path, const std::string& bytes) override;
  bool CopyToNewFile(const std::string& from, const std::string& to) override;
  bool MoveOver(const std::string& from, const std::string& to) override;
  std::optional<std::string> ReadWholeFile(const std::string& path) override;
  std::string ExpandEnvironmentStrings(const std::string& text) override;
  std::string WindowsDirectory() override { return windows_; }
  std::uint32_t VolumeSerial(const std::string& root) override;

 private:
  struct Node {
    std::string name;    // as written
    std::string listed;  // as enumerated, when it differs
    std::uint32_t attributes = 0;
    std::int64_t size = 0;
    std::string contents;
    bool locked = false;
    std::string linkTarget;             // a folder link's target, as a full path
    std::vector<std::string> children;  // keys, in creation order
  };

  static std::string Key(const std::string& path);
  Node* Find(const std::string& path);
  const Node* Find(const std::string& path) const;
  // The path the platform reaches for `path`: trailing dots and spaces of its
  // components dropped and the links before its last component followed.
  std::string Reach(const std::string& path) const;
  // Reach, with a link at the last component followed too.
  std::string ReachFolder(const std::string& path) const;
  void RemoveTree(const std::string& key);
  Node& Make(const std::string& path, std::uint32_t attributes);
  void ListInto(const std::string& key, const std::string& shown, std::vector<std::string>& out) const;
  bool WriteDenied(const std::string& path) const;
  // Whether `path` may be made now: its parent is a folder, it is not there, writes are allowed.
  bool CanMake(const std::string& path) const;
  void Unlink(const std::string& key);

  std::map<std::string, Node> nodes_;  // by lower-cased path without trailing "\"
  std::map<char, std::uint32_t> volumes_;
  std::vector<std::string> denied_;                 // keys
  std::vector<std::string> writeDenied_;            // keys
  std::map<std::string, std::string> environment_;  // by upper-cased name
  std::string windows_ = "C:\\WINDOWS";
};

// The file system as a 32-bit program on 64-bit Windows sees it: the Windows
// folder's system32 is its SysWOW64. The inner fake is the native view.
class Wow64View : public platform::ProxyFileSystem {
 public:
  explicit Wow64View(FakeFileSystem& native) : ProxyFileSystem(native), native_(native) {}

  void ForEachEntry(const std::string& pattern,
                    const std::function<void(const platform::DirectoryEntry&)>& visit) override {
    native_.ForEachEntry(Redirect(pattern), visit);
  }
  platform::Presence FindDirectory(const std::string& path) override { return native_.FindDirectory(Redirect(path)); }
  platform::Presence FindFile(const std::string& path) override { return native_.FindFile(Redirect(path)); }
  std::optional<std::uint32_t> Attributes(const std::string& path) override {
    return native_.Attributes(Redirect(path));
  }
  std::int64_t ExclusiveFileSize(const std::string& path) override { return native_.ExclusiveFileSize(Redirect(path)); }
  bool DeleteFile(const std::string& path) override { return native_.DeleteFile(Redirect(path)); }
  bool SetAttributes(const std::string& path, std::uint32_t attributes) override {
    return native_.SetAttributes(Redirect(path), attributes);
  }

  std::string Redirect(const std::string& path) const;

 private:
  FakeFileSystem& native_;
};

// True when `name` matches the wildcard `pattern` as find-first does ("*.*"
// matches every name), ignoring ASCII case.
bool WildcardMatch(const std::string& pattern, const std::string& name);

}  // namespace fake
