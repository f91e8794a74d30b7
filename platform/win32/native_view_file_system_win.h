#pragma once

#include "platform/proxy_file_system.h"

namespace platform {

// Passes every call to `inner`, but runs the existence tests with the WOW64
// file-system redirection off for the calling thread: a 32-bit process on
// 64-bit Windows then sees System32 and the other redirected folders as 64-bit
// programs do. Elsewhere (32-bit Windows, a 64-bit build, systems without
// WOW64) it only passes the calls on.
class NativeViewFileSystem : public ProxyFileSystem {
 public:
  explicit NativeViewFileSystem(FileSystem& inner);

  Presence FindDirectory(const std::string& path) override;
  Presence FindFile(const std::string& path) override;

  // Whether the existence tests turn the redirection off (the process runs under
  // WOW64), so that this view differs from the inner one.
  bool Redirects() const { return disable_ != nullptr; }

 private:
  using DisableFn = int(__stdcall*)(void**);
  using RevertFn = int(__stdcall*)(void*);

  DisableFn disable_ = nullptr;
  RevertFn revert_ = nullptr;
};

}  // namespace platform
