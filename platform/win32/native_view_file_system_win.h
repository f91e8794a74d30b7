#pragma once

#include "platform/file_system.h"

namespace platform {

// Passes every call to `inner`, but runs FileExists and DirectoryExists with
// the WOW64 file-system redirection off for the calling thread: a 32-bit
// process on 64-bit Windows then sees System32 and the other redirected
// folders as 64-bit programs do, which is where the paths it tests point.
// Elsewhere (32-bit Windows, a 64-bit build, systems without WOW64) it only
// passes the calls on.
class NativeViewFileSystem : public FileSystem {
 public:
  explicit NativeViewFileSystem(FileSystem& inner);

  void ForEachEntry(const std::string& pattern, const std::function<void(const DirectoryEntry&)>& visit) override {
    inner_.ForEachEntry(pattern, visit);
  }
  bool DirectoryExists(const std::string& path) override;
  bool FileExists(const std::string& path) override;
  std::int64_t ExclusiveFileSize(const std::string& path) override { return inner_.ExclusiveFileSize(path); }
  bool DeleteFile(const std::string& path) override { return inner_.DeleteFile(path); }
  std::string ExpandEnvironmentStrings(const std::string& text) override {
    return inner_.ExpandEnvironmentStrings(text);
  }
  std::string WindowsDirectory() override { return inner_.WindowsDirectory(); }
  std::uint32_t VolumeSerial(const std::string& root) override { return inner_.VolumeSerial(root); }

  // Whether the existence tests turn the redirection off (the process runs under WOW64).
  bool Redirects() const { return disable_ != nullptr; }

 private:
  using DisableFn = int(__stdcall*)(void**);
  using RevertFn = int(__stdcall*)(void*);

  FileSystem& inner_;
  DisableFn disable_ = nullptr;
  RevertFn revert_ = nullptr;
};

}  // namespace platform
