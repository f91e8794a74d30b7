#include "platform/win32/shell_links_win.h"

#include <cstdio>
#include <cwchar>
#include <optional>
#include <vector>

#include "platform/win32/exact_ansi_win.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/windows.h"

#include <objbase.h>
#include <objidl.h>
#include <shlguid.h>
#include <shlobj.h>
#include <shobjidl.h>

namespace platform {
namespace {

[[noreturn]] void RaiseShellLinkError(const char* what, HRESULT result) {
  char text[96];
  std::snprintf(text, sizeof text, "%s (0x%08lX)", what, static_cast<unsigned long>(result));
  throw ShellLinkError(text);
}

// `text` from the ANSI code page in UTF-16; empty when it does not convert.
std::vector<wchar_t> ToWide(const std::string& text) {
  const int length = ::MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
  std::vector<wchar_t> wide(length > 0 ? length : 1, L'\0');
  if (length > 0) ::MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide.data(), length);
  return wide;
}

}  // namespace

ShortcutTarget Win32ShellLinks::TargetPath(const std::string& path) {
  ComPtr<IShellLinkA> link;
  HRESULT result = ::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                      reinterpret_cast<void**>(link.GetAddressOf()));
  if (FAILED(result) || !link) RaiseShellLinkError("Не удалось создать объект ярлыка", result);

  ComPtr<IPersistFile> file;
  result = link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.GetAddressOf()));
  if (FAILED(result) || !file) RaiseShellLinkError("Объект ярлыка не поддерживает IPersistFile", result);

  // A file that does not load leaves the object empty, and GetPath then yields nothing.
  const std::vector<wchar_t> widePath = ToWide(path);
  file->Load(widePath.data(), STGM_READ);

  char target[MAX_PATH] = {};
  WIN32_FIND_DATAA findData;
  link->GetPath(target, MAX_PATH, &findData, SLGP_UNCPRIORITY);
  target[MAX_PATH - 1] = '\0';
  ShortcutTarget resolved{target, true};
  if (resolved.path.empty()) return resolved;

  // The same object read through the wide interface: the ANSI text is exact
  // only when it is the exact conversion of the wide one. Without the wide
  // interface (shells before Windows 2000) there is nothing to tell.
  ComPtr<IShellLinkW> wide;
  if (FAILED(link->QueryInterface(IID_IShellLinkW, reinterpret_cast<void**>(wide.GetAddressOf()))) || !wide)
    return resolved;
  wchar_t wideTarget[MAX_PATH] = {};
  WIN32_FIND_DATAW wideFindData;
  if (FAILED(wide->GetPath(wideTarget, MAX_PATH, &wideFindData, SLGP_UNCPRIORITY))) {
    resolved.exact = false;
    return resolved;
  }
  wideTarget[MAX_PATH - 1] = L'\0';
  const std::optional<std::string> exact = ExactAnsi(wideTarget, std::wcslen(wideTarget));
  resolved.exact = exact && *exact == resolved.path;
  // Wine's wide path of a loaded shortcut is already the look-alike; the item
  // list keeps the Unicode names. Its path may name a mapped drive where the
  // link's path is a share, so only its conversion is asked, not its equality.
  LPITEMIDLIST items = nullptr;
  if (resolved.exact && SUCCEEDED(wide->GetIDList(&items)) && items) {
    wchar_t itemsTarget[MAX_PATH] = {};
    if (::SHGetPathFromIDListW(items, itemsTarget))
      resolved.exact = ExactAnsi(itemsTarget, std::wcslen(itemsTarget)).has_value();
    ::CoTaskMemFree(items);
  }
  return resolved;
}

}  // namespace platform
