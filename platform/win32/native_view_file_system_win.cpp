#include "platform/win32/native_view_file_system_win.h"

#include "platform/win32/system_function_win.h"
#include "platform/win32/windows.h"

namespace platform {
namespace {

using IsWow64ProcessFn = BOOL(WINAPI*)(HANDLE, PBOOL);

// Redirection off for the calling thread while it lives; the redirected view
// is back before any other code of the thread runs (a DLL loaded meanwhile
// would be looked for in the 64-bit folders).
template <class DisableFn, class RevertFn>
class NativeView {
 public:
  NativeView(DisableFn disable, RevertFn revert) : revert_(revert) {
    if (disable && disable(&previous_)) active_ = true;
  }
  ~NativeView() {
    if (active_) revert_(previous_);
  }
  NativeView(const NativeView&) = delete;
  NativeView& operator=(const NativeView&) = delete;

 private:
  RevertFn revert_;
  void* previous_ = nullptr;
  bool active_ = false;
};

}  // namespace

// The calls are looked up by name: Windows before XP SP2 has none of them.
NativeViewFileSystem::NativeViewFileSystem(FileSystem& inner) : ProxyFileSystem(inner) {
  BOOL wow64 = FALSE;
  const auto isWow64 = Kernel32Function<IsWow64ProcessFn>("IsWow64Process");
  if (!isWow64 || !isWow64(::GetCurrentProcess(), &wow64) || !wow64) return;
  const auto disable = Kernel32Function<DisableFn>("Wow64DisableWow64FsRedirection");
  const auto revert = Kernel32Function<RevertFn>("Wow64RevertWow64FsRedirection");
  if (disable && revert) {
    disable_ = disable;
    revert_ = revert;
  }
}

Presence NativeViewFileSystem::FindDirectory(const std::string& path) {
  NativeView<DisableFn, RevertFn> view(disable_, revert_);
  return Inner().FindDirectory(path);
}

Presence NativeViewFileSystem::FindFile(const std::string& path) {
  NativeView<DisableFn, RevertFn> view(disable_, revert_);
  return Inner().FindFile(path);
}

}  // namespace platform
