#pragma once

#include "platform/file_system.h"

namespace platform {

// Passes every call to an inner file system; a subclass overrides the calls it
// changes and leaves the rest to go through.
class ProxyFileSystem : public FileSystem {
 public:
  explicit ProxyFileSystem(FileSystem& inner) : inner_(inner) {}

  void ForEachEntry(const std::string& pattern, const std::function<void(const DirectoryEntry&)>& visit) override {
    inner_.ForEachEntry(pattern, visit);
  }
  Presence FindDirectory(const std::string& path) override { return inner_.FindDirectory(path); }
  Presence FindFile(const std::string& path) override { return inner_.FindFile(path); }
  std::optional<std::uint32_t> Attributes(const std::string& path) override { return inner_.Attributes(path); }
  std::int64_t ExclusiveFileSize(const std::string& path) override { return inner_.ExclusiveFileSize(path); }
  bool DeleteFile(const std::string& path) override { return inner_.DeleteFile(path); }
  bool SetAttributes(const std::string& path, std::uint32_t attributes) override {
    return inner_.SetAttributes(path, attributes);
  }
  bool CreateFolder(const std::string& path) override { return inner_.CreateFolder(path); }
  bool RemoveFolder(const std::string& path) override { return inner_.RemoveFolder(path); }
  bool WriteNewFile(const std::string& path, const std::string& bytes) override {
    return inner_.WriteNewFile(path, bytes);
  }
  bool CopyToNewFile(const std::string& from, const std::string& to) override { return inner_.CopyToNewFile(from, to); }
  bool MoveOver(const std::string& from, const std::string& to) override { return inner_.MoveOver(from, to); }
  std::optional<std::string> ReadWholeFile(const std::string& path) override { return inner_.ReadWholeFile(path); }
  std::string ExpandEnvironmentStrings(const std::string& text) override {
    return inner_.ExpandEnvironmentStrings(text);
  }
  std::string WindowsDirectory() override { return inner_.WindowsDirectory(); }
  std::uint32_t VolumeSerial(const std::string& root) override { return inner_.VolumeSerial(root); }

 protected:
  FileSystem& Inner() { return inner_; }

 private:
  FileSystem& inner_;
};

}  // namespace platform
