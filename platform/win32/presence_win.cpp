#include "platform/win32/presence_win.h"

#include "platform/win32/path_form_win.h"
#include "platform/win32/unique_handle.h"

namespace platform {

Presence PresenceAfterFailure(DWORD error) {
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
    case ERROR_NO_NET_OR_BAD_PATH:
    // A registry key that was deleted while a handle to it or its parent was open.
    case ERROR_KEY_DELETED: return Presence::Missing;
    default: return Presence::Unknown;
  }
}

Presence FindFilePresence(const std::string& path) {
  const std::optional<std::wstring> usual = UsualPath(path);
  if (!usual) return Presence::Unknown;
  WIN32_FIND_DATAW data;
  UniqueFind find(::FindFirstFileW(usual->c_str(), &data));
  if (!find) return PresenceAfterFailure(::GetLastError());
  do {
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return Presence::Present;
  } while (::FindNextFileW(find.get(), &data));
  return Presence::Missing;
}

}  // namespace platform
