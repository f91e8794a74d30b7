#include "platform/win32/file_lookup_win.h"

#include "platform/win32/presence_win.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/windows.h"

namespace platform {
namespace {

class NoCriticalErrorPrompt {
 public:
  NoCriticalErrorPrompt() : previous_(::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX)) {}
  ~NoCriticalErrorPrompt() { ::SetErrorMode(previous_); }
  NoCriticalErrorPrompt(const NoCriticalErrorPrompt&) = delete;
  NoCriticalErrorPrompt& operator=(const NoCriticalErrorPrompt&) = delete;

 private:
  UINT previous_;
};

}  // namespace

Presence Win32FileLookup::FindFile(const std::string& path) {
  NoCriticalErrorPrompt quiet;
  WIN32_FIND_DATAA data;
  UniqueFind find(::FindFirstFileA(path.c_str(), &data));
  if (!find) return PresenceAfterFailure(::GetLastError());
  do {
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return Presence::Present;
  } while (::FindNextFileA(find.get(), &data));
  return Presence::Missing;
}

}  // namespace platform
