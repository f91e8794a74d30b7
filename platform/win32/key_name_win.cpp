#include "platform/win32/key_name_win.h"

#include <vector>

#include "platform/win32/system_function_win.h"

namespace platform {
namespace {

constexpr int kKeyNameInformation = 3;
constexpr LONG kStatusBufferOverflow = static_cast<LONG>(0x80000005);
constexpr LONG kStatusBufferTooSmall = static_cast<LONG>(0xC0000023);

using NtQueryKeyFn = LONG(WINAPI*)(HANDLE, int, void*, ULONG, ULONG*);

NtQueryKeyFn NtQueryKey() {
  static const NtQueryKeyFn query = NtdllFunction<NtQueryKeyFn>("NtQueryKey");
  return query;
}

std::optional<std::wstring> QueryName(HKEY key) {
  const NtQueryKeyFn query = NtQueryKey();
  if (!query) return std::nullopt;
  // KEY_NAME_INFORMATION: a byte length, then the name without a NUL.
  std::vector<ULONG> buffer(128);
  for (int attempt = 0; attempt < 4; ++attempt) {
    ULONG needed = 0;
    const ULONG size = static_cast<ULONG>(buffer.size() * sizeof(ULONG));
    const LONG status = query(key, kKeyNameInformation, buffer.data(), size, &needed);
    if (status == kStatusBufferOverflow || status == kStatusBufferTooSmall) {
      buffer.resize(needed / sizeof(ULONG) + 2);
      continue;
    }
    if (status < 0) return std::nullopt;
    const ULONG length = buffer[0];
    if (length > size - sizeof(ULONG)) return std::nullopt;
    return std::wstring(reinterpret_cast<const wchar_t*>(buffer.data() + 1), length / sizeof(wchar_t));
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::wstring> KeyNameOf(HKEY key) {
  if (!key) return std::nullopt;
  if (key == HKEY_LOCAL_MACHINE) return std::wstring(L"\\REGISTRY\\MACHINE");
  if (key == HKEY_CLASSES_ROOT) return std::nullopt;
  if (key == HKEY_CURRENT_USER) {
    HKEY user = nullptr;
    if (::RegOpenCurrentUser(KEY_READ, &user) != ERROR_SUCCESS) return std::nullopt;
    std::optional<std::wstring> name = QueryName(user);
    ::RegCloseKey(user);
    return name;
  }
  return QueryName(key);
}

bool IsLinkKey(HKEY key) {
  DWORD type = 0;
  return key && ::RegQueryValueExW(key, L"SymbolicLinkValue", nullptr, &type, nullptr, nullptr) == ERROR_SUCCESS &&
         type == REG_LINK;
}

}  // namespace platform
