#include "platform/win32/wow64_view_file_system_win.h"

#include "platform/win32/wide_text_win.h"
#include "platform/win32/windows.h"
#include "platform/wow64_paths.h"

namespace platform {
#ifdef _WIN64
namespace {

// Nothing when the folder's name is longer or Windows-1251 cannot hold it exactly.
std::string Folder(UINT(WINAPI* get)(LPWSTR, UINT)) {
  wchar_t path[MAX_PATH + 1];
  const UINT length = get(path, MAX_PATH + 1);
  if (length == 0 || length > MAX_PATH) return std::string();
  return ExactText(path, length).value_or(std::string());
}

}  // namespace
#endif

Wow64ViewFileSystem::Wow64ViewFileSystem(FileSystem& inner) : ProxyFileSystem(inner) {
#ifdef _WIN64
  // A 64-bit program is told the WOW64 folder wherever 64-bit Windows has one.
  system32_ = Folder(::GetSystemDirectoryW);
  if (!system32_.empty()) wow64_ = Folder(::GetSystemWow64DirectoryW);
#endif
}

Presence Wow64ViewFileSystem::FindDirectory(const std::string& path) {
  return Inner().FindDirectory(Redirects() ? Wow64Redirected(path, system32_, wow64_) : path);
}

Presence Wow64ViewFileSystem::FindFile(const std::string& path) {
  return Inner().FindFile(Redirects() ? Wow64Redirected(path, system32_, wow64_) : path);
}

}  // namespace platform
