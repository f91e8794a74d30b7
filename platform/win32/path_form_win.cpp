#include "platform/win32/path_form_win.h"

#include <vector>

#include "platform/file_system.h"
#include "platform/win32/wide_text_win.h"
#include "platform/win32/windows.h"

namespace platform {
namespace {

// CreateDirectoryW refuses a usual path from this length on (room is left
// for an 8.3 name inside it); the file calls from MAX_PATH on.
constexpr std::size_t kLongFrom = MAX_PATH - 12;

// The full path Windows makes of `path`, or nothing when it does not say.
std::optional<std::wstring> FullPath(const std::wstring& path) {
  std::vector<wchar_t> buffer(path.size() + MAX_PATH);
  for (int attempt = 0; attempt < 3; ++attempt) {
    const DWORD length = ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
    if (length == 0) return std::nullopt;
    if (length < buffer.size()) return std::wstring(buffer.data(), length);
    buffer.resize(length + 1);
  }
  return std::nullopt;
}

bool IsDriveLetter(wchar_t c) {
  return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
}

}  // namespace

static_assert(kLongestUsualPath == MAX_PATH, "the existence tests' limit is the ANSI calls'");

std::optional<std::wstring> UsualPath(const std::string& path) {
  if (path.size() > kLongestUsualPath) return std::nullopt;
  return Wide(path);
}

std::wstring ReachablePath(const std::string& path) {
  std::wstring wide = Wide(path);
  if (path.size() < kLongFrom || path.compare(0, 4, "\\\\?\\") == 0) return wide;
  const std::optional<std::wstring> full = FullPath(wide);
  if (!full) return wide;
  // A device ("\\.\CON") or a path that is already verbatim keeps its form.
  if (full->size() >= 3 && IsDriveLetter((*full)[0]) && (*full)[1] == L':' && (*full)[2] == L'\\')
    return L"\\\\?\\" + *full;
  if (full->size() > 2 && (*full)[0] == L'\\' && (*full)[1] == L'\\' && (*full)[2] != L'?' && (*full)[2] != L'.')
    return L"\\\\?\\UNC" + full->substr(1);
  return wide;
}

}  // namespace platform
