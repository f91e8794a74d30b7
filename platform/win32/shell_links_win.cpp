#include "platform/win32/shell_links_win.h"

#include <cstdio>
#include <cwchar>
#include <optional>

#include "platform/text.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/wide_text_win.h"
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

// Whether `a` and `b` name the same path, compared as Windows compares file
// names: without regard to case, in every letter of the code page.
bool SamePath(const std::string& a, const std::string& b) {
  return Cp1251Lower(a) == Cp1251Lower(b);
}

}  // namespace

ShortcutTarget Win32ShellLinks::TargetPath(const std::string& path) {
  ComPtr<IShellLinkW> link;
  HRESULT result = ::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                      reinterpret_cast<void**>(link.GetAddressOf()));
  if (FAILED(result) || !link) RaiseShellLinkError("Не удалось создать объект ярлыка", result);

  ComPtr<IPersistFile> file;
  result = link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.GetAddressOf()));
  if (FAILED(result) || !file) RaiseShellLinkError("Объект ярлыка не поддерживает IPersistFile", result);

  // A file that does not load leaves the object empty, and GetPath then yields nothing.
  file->Load(Wide(path).c_str(), STGM_READ);

  wchar_t target[MAX_PATH] = {};
  WIN32_FIND_DATAW findData;
  link->GetPath(target, MAX_PATH, &findData, SLGP_UNCPRIORITY);
  target[MAX_PATH - 1] = L'\0';
  const std::size_t length = std::wcslen(target);
  if (length == 0) return ShortcutTarget{};
  const std::optional<std::string> exact = ExactText(target, length);
  if (!exact) return ShortcutTarget{ShownText(target, length), false};
  // A file name holds no "?" or "*": the shell put it for a character it
  // could not convert, and the path names another file or none.
  ShortcutTarget resolved{*exact, exact->find_first_of("?*") == std::string::npos};

  // Wine reads the path through the code page of the machine (a look-alike,
  // or "?"); the item list keeps the Unicode names. Its path may name a
  // mapped drive where the link's path is a share, so a share's path is only
  // asked to convert, a drive's to be the same path.
  LPITEMIDLIST items = nullptr;
  if (resolved.exact && SUCCEEDED(link->GetIDList(&items)) && items) {
    wchar_t itemsTarget[MAX_PATH] = {};
    if (::SHGetPathFromIDListW(items, itemsTarget)) {
      const std::optional<std::string> itemsPath = ExactText(itemsTarget);
      const bool share = resolved.path.compare(0, 2, "\\\\") == 0;
      resolved.exact = itemsPath && (share || SamePath(*itemsPath, resolved.path));
    }
    ::CoTaskMemFree(items);
  }
  return resolved;
}

}  // namespace platform
