#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace fake {

// An in-memory file system with Windows semantics where the procedures rely on
// them: case-insensitive names, "." and ".." listed first in every folder that
// is not a drive root, entries listed in the order they were made, a locked
// file that cannot be opened exclusively nor deleted, read-only files that
// cannot be deleted. The current drive is C:.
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
  void SetEnvironment(const std::string& name, const std::string& value);
  void UnsetEnvironment(const std::string& name);
  void SetWindowsDirectory(const std::string& path) { windows_ = path; }

  bool Exists(const std::string& path) const;
  // Every file and folder below `root`, in enumeration order, as full paths.
  std::vector<std::string> List(const std::string& root) const;

  // Paths asked of VolumeSerial, FileExists and DirectoryExists, in order.
  std::vector<std::string> queries;

  void ForEachEntry(const std::string& pattern,
                    const std::function<void(const platform::DirectoryEntry&)>& visit) override;
  bool DirectoryExists(const std::string& path) override;
  bool FileExists(const std::string& path) override;
  std::int64_t ExclusiveFileSize(const std::string& path) override;
  bool DeleteFile(const std::string& path) override;
  std::string ExpandEnvironmentStrings(const std::string& text) override;
  std::string WindowsDirectory() override { return windows_; }
  std::uint32_t VolumeSerial(const std::string& root) override;

 private:
  struct Node {
    std::string name;  // as written
    std::uint32_t attributes = 0;
    std::int64_t size = 0;
    bool locked = false;
    std::vector<std::string> children;  // keys, in creation order
  };

  static std::string Key(const std::string& path);
  Node* Find(const std::string& path);
  const Node* Find(const std::string& path) const;
  Node& Make(const std::string& path, std::uint32_t attributes);
  void ListInto(const std::string& key, const std::string& shown, std::vector<std::string>& out) const;

  std::map<std::string, Node> nodes_;  // by lower-cased path without trailing "\"
  std::map<char, std::uint32_t> volumes_;
  std::map<std::string, std::string> environment_;  // by upper-cased name
  std::string windows_ = "C:\\WINDOWS";
};

// True when `name` matches the wildcard `pattern` as find-first does ("*.*"
// matches every name), ignoring ASCII case.
bool WildcardMatch(const std::string& pattern, const std::string& name);

}  // namespace fake
