#include "platform/path_form.h"

#include <cwchar>

namespace platform {
namespace {

bool IsDriveLetter(wchar_t c) {
  return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
}

bool StartsWith(const std::wstring& text, const wchar_t* prefix) {
  return text.compare(0, std::wcslen(prefix), prefix) == 0;
}

}  // namespace

std::optional<std::wstring> VerbatimForm(const std::wstring& full) {
  if (full.size() >= 3 && IsDriveLetter(full[0]) && full[1] == L':' && full[2] == L'\\') return L"\\\\?\\" + full;
  // "\\?\..." is verbatim already and "\\.\..." a device; "\\" alone names no share.
  if (full.size() > 2 && StartsWith(full, L"\\\\") && full[2] != L'?' && full[2] != L'.' && full[2] != L'\\')
    return L"\\\\?\\UNC" + full.substr(1);
  return std::nullopt;
}

std::wstring ReachableForm(const std::wstring& path, const FullPathReading& fullPath) {
  if (path.size() < kVerbatimFrom || StartsWith(path, L"\\\\?\\")) return path;
  const std::optional<std::wstring> full = fullPath(path);
  if (!full) return path;
  return VerbatimForm(*full).value_or(path);
}

}  // namespace platform
