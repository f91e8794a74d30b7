#include "platform/win32/path_form_win.h"

#include <vector>

#include "platform/file_system.h"
#include "platform/path_form.h"
#include "platform/win32/wide_text_win.h"
#include "platform/win32/windows.h"

namespace platform {
namespace {

static_assert(kVerbatimFrom == MAX_PATH - 12, "CreateDirectoryW's limit, room left for an 8.3 name");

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

}  // namespace

static_assert(kLongestUsualPath == MAX_PATH, "the existence tests' limit is the ANSI calls'");

std::optional<std::wstring> UsualPath(const std::string& path) {
  if (path.size() > kLongestUsualPath) return std::nullopt;
  return Wide(path);
}

std::wstring ReachablePath(const std::string& path) {
  return ReachableForm(Wide(path), FullPath);
}

}  // namespace platform
