#include "platform/win32/file_lookup_win.h"

#include "platform/win32/unique_handle.h"
#include "platform/win32/windows.h"

namespace platform {
namespace {

// Only the errors that mean nothing is there make a path missing, as in
// Win32FileSystem; anything else (access denied, a sharing violation, a name
// the system rejects) leaves it unknown.
Presence AfterFailure(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_NO_MORE_FILES:
    case ERROR_INVALID_DRIVE:
    case ERROR_NOT_READY:
    case ERROR_NO_MEDIA_IN_DRIVE:
    case ERROR_DEV_NOT_EXIST:
    case ERROR_REM_NOT_LIST:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_NETNAME_DELETED:
    case ERROR_NETWORK_UNREACHABLE:
    case ERROR_HOST_UNREACHABLE:
    case ERROR_NO_NET_OR_BAD_PATH: return Presence::Missing;
    default: return Presence::Unknown;
  }
}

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
  if (!find) return AfterFailure(::GetLastError());
  do {
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return Presence::Present;
  } while (::FindNextFileA(find.get(), &data));
  return Presence::Missing;
}

}  // namespace platform
