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

// Whether the machine's code page holds `text`: it comes back from that code
// page unchanged.
bool MachineCodePageHolds(const std::wstring& text) {
  const int length = static_cast<int>(text.size());
  const int bytes = ::WideCharToMultiByte(CP_ACP, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return false;
  std::string narrow(static_cast<std::size_t>(bytes), '\0');
  ::WideCharToMultiByte(CP_ACP, 0, text.data(), length, &narrow[0], bytes, nullptr, nullptr);
  std::wstring back(static_cast<std::size_t>(bytes), L'\0');
  back.resize(static_cast<std::size_t>(::MultiByteToWideChar(CP_ACP, 0, narrow.data(), bytes, &back[0], bytes)));
  return back == text;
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
  const std::wstring linkPath(target);
  if (linkPath.empty()) return ShortcutTarget{};

  // The item list keeps the Unicode names; the link's path is kept in the
  // code page of the machine that wrote it, and Wine reads it back through
  // this machine's: "?" for each character that code page lacked, and text
  // of another code page read as this one's (a wrong letter for each byte,
  // U+FFFD where it is no text of this one). Where the link's path holds
  // such stand-ins and nothing else differs, the item list's is the path.
  // Its path may name a mapped drive where the link's path is a share, so a
  // share's path is only asked to convert, a drive's to be the same path.
  std::optional<std::wstring> itemsPath;
  LPITEMIDLIST items = nullptr;
  if (SUCCEEDED(link->GetIDList(&items)) && items) {
    wchar_t itemsTarget[MAX_PATH] = {};
    if (::SHGetPathFromIDListW(items, itemsTarget)) itemsPath = std::wstring(itemsTarget);
    ::CoTaskMemFree(items);
  }
  if (itemsPath && linkPath.find(L'*') == std::wstring::npos &&
      StandsInFor(linkPath, *itemsPath, MachineCodePageHolds)) {
    const std::optional<std::string> exact = ExactText(*itemsPath);
    if (exact) return ShortcutTarget{*exact, true};
    return ShortcutTarget{ShownText(*itemsPath), false};
  }

  const std::optional<std::string> exact = ExactText(linkPath);
  if (!exact) return ShortcutTarget{ShownText(linkPath), false};
  // A file name holds no "?" or "*": the shell put it for a character it
  // could not convert, and the path names another file or none.
  ShortcutTarget resolved{*exact, exact->find_first_of("?*") == std::string::npos};
  if (resolved.exact && itemsPath) {
    const std::optional<std::string> exactItems = ExactText(*itemsPath);
    const bool share = resolved.path.compare(0, 2, "\\\\") == 0;
    resolved.exact = exactItems && (share || SamePath(*exactItems, resolved.path));
  }
  return resolved;
}

}  // namespace platform
